/*
 * Indexes a scene's animations by name and turns a chosen one into timed tasks on the objects it
 * moves. The constructor gives each channel's object an action component and remembers the object;
 * make_tasks later looks up the animation and fills those components. The stored animation
 * pointers lead into the aiScene, which must therefore outlive this object.
 */
#include "model_io/import/animation_importer.hpp"

#include "engine/components/action_component.hpp"
#include "engine/components/translation_component.hpp"
#include "model_io/import/importer_logger.hpp"
#include "model_io/import/node_action_task.hpp"

#include <stdexcept>

namespace velmar::modelIO {

AnimationImporter::AnimationImporter(const aiScene* model, const NodeTreeBuilder* nodes)
    : model_(model), nodes_(nodes) {
    if (!model_->mAnimations || model_->mNumAnimations == 0) return;
    auto log = importer_logger();
    log->debug("Scene has Animations");
    for (unsigned a = 0; a < model_->mNumAnimations; ++a) {
        const aiAnimation* animation = model_->mAnimations[a];
        const std::string name = node_name(animation->mName);
        animations_[name] = animation;
        // Creates the entry even for an animation without node channels, so a name found in
        // animations_ is also present here and make_tasks then has nothing to do.
        auto& objects = animated_[name];
        if (animation->mNumChannels > 0) {
            log->debug("Animation {} has node_channel", name);
            for (unsigned c = 0; c < animation->mNumChannels; ++c) {
                auto object = nodes_->object_by_name(node_name(animation->mChannels[c]->mNodeName));
                object->add_component(std::make_shared<engine::ActionComponent>());
                // Pushed once per channel and in channel order, because make_tasks pairs
                // objects[i] with mChannels[i].
                objects.push_back(std::move(object));
            }
        }
        if (animation->mNumMeshChannels > 0) log->debug("Animation {} has mesh_channel", name);
        if (animation->mNumMorphMeshChannels > 0) log->debug("Animation {} has mesh_morph_channel", name);
    }
}

void AnimationImporter::make_tasks(const std::string& animation_name) {
    auto found = animations_.find(animation_name);
    // An unknown name is an error for the caller, not an empty animation.
    if (found == animations_.end()) throw std::out_of_range("invalid map<K, T> key");
    const aiAnimation* animation = found->second;
    const auto& objects = animated_[animation_name];
    const double ticks = animation->mDuration;
    // Assimp leaves the rate at 0 when the file gives none; the default also keeps the division
    // below from dividing by zero.
    const double per_second =
        animation->mTicksPerSecond != 0.0 ? animation->mTicksPerSecond : NodeActionTask::default_ticks_per_second;
    // 48 ticks at 24 per second give 2000 ms.
    const double duration_ms = ticks / per_second * 1000.0;
    auto log = importer_logger();
    for (std::size_t i = 0; i < animation->mNumChannels && i < objects.size(); ++i) {
        auto action = std::static_pointer_cast<engine::ActionComponent>(
            objects[i]->get_component(typeid(engine::ActionComponent)));
        auto translation = std::static_pointer_cast<engine::TranslationComponent>(
            objects[i]->get_component(typeid(engine::TranslationComponent)));
        log->debug("Duration in ticks : {}", ticks);
        log->debug("Ticks_Per_Second : {}", per_second);
        log->debug("Duration : {}ms", duration_ms);
        action->set_duration(duration_ms);
        // The task gets the length in ticks as well as in milliseconds, since the channel's key
        // times are in ticks while the action runs in milliseconds.
        auto task = std::make_shared<NodeActionTask>(translation, animation->mChannels[i], ticks, duration_ms);
        task->set_name(animation_name);
        action->add_task(task, 0.0, duration_ms);
        action->set_speed(1.0);
    }
}

}  // namespace velmar::modelIO
