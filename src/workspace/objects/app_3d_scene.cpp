#include "workspace/objects/app_3d_scene.hpp"

#include "engine/core/render_backend_holder.hpp"
#include "engine/scene/game_scene.hpp"
#include "engine/scene/scene.hpp"
#include "utils/logging/app_logger.hpp"

#include <algorithm>
#include <deque>

namespace velmar::workspace {

App3DScene::App3DScene(engine_system::GameScene& scene, const std::vector<ObjectHandle>& keep)
    : scene_(scene), keep_(keep) {}

bool App3DScene::kept(const ObjectHandle& object) const {
    return std::find(keep_.begin(), keep_.end(), object) != keep_.end();
}

ObjectHandle App3DScene::create_object(std::string_view name) {
    utils::app_logger()->info("Create Obj {}\n", name);
    return scene_.create_object(name, nullptr);
}

void App3DScene::add_object(const ObjectHandle& object, const ObjectHandle& parent) {
    if (auto& log = *utils::app_logger(); log.should_log(spdlog::level::info)) log.info("Add Obj {}\n", object->name());
    if (parent) object->set_parent(parent);
}

ObjectHandle App3DScene::find_object(std::string_view name) { return scene_.find_object(name); }

void App3DScene::remove_object(const ObjectHandle& object) { scene_.remove_object(object); }

std::vector<ObjectHandle> App3DScene::root_objects() {
    auto roots = scene_.scene().root_objects();
    std::erase_if(roots, [this](const ObjectHandle& object) { return kept(object); });
    auto& log = *utils::app_logger();
    log.info("R Obj \n");
    for (const auto& object : roots) log.info("{}\n", object->name());
    return roots;
}

void App3DScene::clear() {
    // Removing a root leaves its children in the scene, where they would surface as roots once
    // the root is gone: the whole subtree goes.
    std::deque<ObjectHandle> queue;
    for (auto& root : scene_.scene().root_objects()) {
        if (!kept(root)) queue.push_back(std::move(root));
    }
    std::vector<ObjectHandle> doomed;
    while (!queue.empty()) {
        auto object = std::move(queue.front());
        queue.pop_front();
        for (auto& child : object->children()) queue.push_back(std::move(child));
        doomed.push_back(std::move(object));
    }
    for (const auto& object : doomed) scene_.remove_object(object);
    // The sky belongs to the scene that made it, though the render system keeps its box.
    if (auto* backend = engine::render_backend()) backend->render_system().clear_env_box();
}

}  // namespace velmar::workspace
