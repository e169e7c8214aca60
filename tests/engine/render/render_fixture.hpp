#pragma once
// An installed render back end over a headless device, and a scene whose objects the render
// systems walk.
#include "engine/scene/game_scene.hpp"
#include "engine/core/render_backend_holder.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace velmar::engine::test {

class RenderBackendFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    backend::RenderSystem& rs() { return render_backend()->render_system(); }
    std::shared_ptr<scene_::IObjQuery> query() { return scene->scene().controller().systems().object_query(); }

    // Made after the back end is installed and destroyed before it is released.
    std::optional<engine_system::GameScene> scene;
};

}  // namespace velmar::engine::test
