#include "backend_fixture.hpp"

#include "engine/skybox_component.hpp"
#include "utils/pixel_format.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <fstream>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;

TEST_F(AppBackendTest, ImportsAnObjFileAndReportsAMissingOne) {
    const auto model = tmp / "tri.obj";
    std::ofstream(model) << "o Tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n";
    const auto before = root_names().size();

    app->import_3D_obj(model);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].info.title, "Imported Object Done");
    EXPECT_EQ(ui.shown[0].info.message, fmt::format("Object Import From {} Done", model.string()));
    EXPECT_EQ(root_names().size(), before + 1);

    const auto missing = tmp / "missing.obj";
    app->import_3D_obj(missing);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].info.title, "Import Object Failed");
    EXPECT_EQ(ui.shown[1].info.message, fmt::format("Object Import From {} Failed", missing.string()));
    EXPECT_EQ(root_names().size(), before + 1);
}

TEST_F(AppBackendTest, EverySkyboxIsANewObjectWithACubeMap) {
    std::array<utils::Image, 6> faces;
    faces.fill(utils::Image({2, 2}, utils::pixel::RGBA8));
    app->create_skybox(faces);
    app->create_skybox(faces);
    int skyboxes = 0;
    for (auto& object : controller->scene().scene().root_objects()) {
        if (object->name() != "SkyBox") continue;
        ++skyboxes;
        EXPECT_TRUE(object->get_component(typeid(engine::SkyboxComponent)));
    }
    EXPECT_EQ(skyboxes, 2);
    EXPECT_TRUE(ui.shown.empty());
}

}  // namespace
}  // namespace velmar::test
