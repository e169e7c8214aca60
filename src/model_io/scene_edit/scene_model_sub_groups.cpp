// The scene model's sub-group commands: export to a file, import from a file or from memory, and
// the placing of the imported roots under the scene's 3D-template objects.
#include "engine/components/translation_component.hpp"
#include "model_io/scene_edit/object_components.hpp"
#include "model_io/scene_edit/scene_model.hpp"
#include "model_io/sub_groups/sub_group_file_streams.hpp"
#include "utils/logging/app_logger.hpp"

#include <sstream>
#include <stdexcept>
#include <unordered_set>

namespace velmar::vosk {

namespace {

using engine::IGameObject;
namespace sub_group = engine::sub_group;

// Scene objects holding a 3D template, depth first in pre-order, leaving out the imported ones.
std::vector<std::shared_ptr<IGameObject>> template_objects(engine::IScene& scene,
                                                           const std::unordered_set<const IGameObject*>& imported) {
    std::vector<std::shared_ptr<IGameObject>> found;
    auto roots = scene.root_objects();
    std::vector<std::shared_ptr<IGameObject>> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        auto object = std::move(stack.back());
        stack.pop_back();
        if (imported.count(object.get()) == 0 && !get_template_3d_components(*object).empty()) found.push_back(object);
        auto children = object->children();
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return found;
}

// The template's old content goes with all its descendants: none is left behind as a new root.
void remove_children(engine_system::GameScene& scene, IGameObject& parent,
                     std::unordered_set<const IGameObject*>& removed) {
    auto stack = parent.children();
    while (!stack.empty()) {
        auto object = std::move(stack.back());
        stack.pop_back();
        for (auto& child : object->children()) stack.push_back(std::move(child));
        removed.insert(object.get());
        scene.remove_object(object);
    }
}

void place_imported_roots(engine_system::GameScene& scene, const sub_group::ObjStore& objects) {
    std::unordered_set<const IGameObject*> imported;
    std::vector<std::shared_ptr<IGameObject>> roots;
    for (const auto& [id, object] : objects) {
        imported.insert(object.get());
        if (!object->parent().lock()) roots.push_back(object);
    }
    const auto templates = template_objects(scene.scene(), imported);
    if (templates.empty()) return;

    std::unordered_set<const IGameObject*> removed;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const auto& root = roots[i];
        if (auto translation = std::static_pointer_cast<engine::TranslationComponent>(
                root->get_component(typeid(engine::TranslationComponent)))) {
            translation->translate = glm::vec3(0.0f);
        }
        // A template inside the content an earlier root replaced is gone.
        if (i >= templates.size() || removed.count(templates[i].get()) != 0) continue;
        remove_children(scene, *templates[i], removed);
        root->set_parent(templates[i]);
    }
}

}  // namespace

bool SceneModel::export_sub_group_to_file(const std::filesystem::path& path,
                                          const std::vector<std::shared_ptr<IGameObject>>& objects) {
    auto stores = sub_group::collect_sub_group(objects);
    OutputStream out(path);
    if (!out.is_open()) return false;
    // Until `finish` the bytes go to a file beside the target: a failure on the way leaves the
    // previous file untouched.
    const auto serializers = sub_group::create_sub_group_serializers();
    sub_group::write_sub_group(out, stores, *serializers);
    if (!out.finish()) return false;
    utils::app_logger()->info("SubGroup Export to {}", path.string());
    return true;
}

bool SceneModel::import_sub_group_from_file(const std::filesystem::path& path) {
    InputStream in(path);
    if (!in.is_open()) throw std::runtime_error("Cannot Open File");
    const auto serializers = sub_group::create_sub_group_serializers();
    const auto stores = sub_group::read_sub_group(in, *serializers, scene_.scene());
    utils::app_logger()->info("SubGroup Import {}", path.string());
    place_imported_roots(scene_, *stores.objects);
    return true;
}

bool SceneModel::import_sub_group(std::string_view bytes) {
    std::stringstream text{std::string(bytes)};
    sub_group::StdInputStream in(text);
    const auto serializers = sub_group::create_sub_group_serializers();
    const auto stores = sub_group::read_sub_group(in, *serializers, scene_.scene());
    place_imported_roots(scene_, *stores.objects);
    return true;
}

}  // namespace velmar::vosk
