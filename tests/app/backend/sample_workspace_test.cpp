// The sample that ships in resources/sample must still load after format changes; when this fails,
// write it again with tools/sample_workspace and commit the result.
#include "backend_fixture.hpp"

#include "engine/components/light_component.hpp"
#include "engine/components/material_component.hpp"
#include "support/capture_sink.hpp"
#include "utils/logging/app_logger.hpp"

#include <gmock/gmock.h>

#include <filesystem>

namespace velmar::test {
namespace {

using ::testing::ElementsAre;

class SampleWorkspaceTest : public AppBackendTest {
protected:
    // A missing object is recorded as a failure and null is returned, so the helpers below carry
    // on and the test reports its other mismatches too. ASSERT_ macros would not compile in a
    // function that returns a value.
    std::shared_ptr<engine::IGameObject> root(const std::string& name) {
        for (auto& object : controller->scene().scene().root_objects())
            if (object->name() == name) return object;
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }
    // Each way to fail has its own result: empty for no object, "?" unless there is exactly one
    // material, "expired" when the component's weak reference outlived the material.
    std::string material_of(const std::string& name) {
        auto object = root(name);
        if (!object) return {};
        auto materials = engine::component_of<engine::MaterialComponent>(*object);
        if (!materials || materials->materials.size() != 1) return "?";
        auto material = materials->materials[0].lock();
        return material ? material->name() : "expired";
    }
    // -1 stands for no object or no light on it, and matches neither type expected below.
    std::int32_t light_type(const std::string& name) {
        auto object = root(name);
        auto light = object ? engine::component_of<engine::LightComponent>(*object) : nullptr;
        return light ? light->type() : -1;
    }
};

TEST_F(SampleWorkspaceTest, TheShippedSampleLoadsWithItsObjectsMaterialsAndLights) {
    const std::filesystem::path pointer = std::filesystem::path(VELMAR_SAMPLE_DIR) / "sample.wbkt";
    ASSERT_EQ(std::filesystem::file_size(pointer), 45u);
    ScopedCapture log(utils::app_logger()->name());
    app->load_workspace_(pointer.string());
    // Written without templates, read by the editor's template manager: nothing to report.
    EXPECT_FALSE(log.contains("Error in Loading Template 2D"));
    // The text after << is evaluated only on failure, so shown[0] is not read while the list is
    // empty.
    ASSERT_TRUE(ui.shown.empty()) << ui.shown[0].info.title << ": " << ui.shown[0].info.message;

    // Cube and Spot Light appear once: the load replaces the default scene's objects and leaves
    // the three editor objects in front.
    EXPECT_THAT(root_names(), ElementsAre("Main Camera", "Window Screen", "Editor Pipe", "Cube", "Spot Light", "Floor",
                                          "Sphere", "Dir Light"));
    EXPECT_EQ(material_of("Floor"), "Floor");
    EXPECT_EQ(material_of("Cube"), "Blue");
    EXPECT_EQ(material_of("Sphere"), "Red");
    EXPECT_EQ(light_type("Dir Light"), 0);
    EXPECT_EQ(light_type("Spot Light"), 2);
    ASSERT_TRUE(app->get_workspace_ui_dir());
    // The folder lies beside the pointer file that was opened, not under its name.
    EXPECT_EQ(*app->get_workspace_ui_dir(), std::filesystem::path(VELMAR_SAMPLE_DIR) / "tool_ui");
}

}  // namespace
}  // namespace velmar::test
