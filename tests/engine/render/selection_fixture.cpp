/*
 * Prepares what the selection tests share: a back end at the feature level of the test's
 * parameter, box objects for the scene, a camera record, and textures to draw into and read back.
 * The objects reach the frame through the render system, while the camera and the image are handed
 * to the filter by the test.
 */
#include "selection_fixture.hpp"

#include "backend/core/device_context.hpp"
#include "backend/passes/material_manager.hpp"
#include "backend/wrappers/shape_meshes.hpp"
#include "engine/components/graphics_component.hpp"
#include "engine/components/material_component.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/translation_component.hpp"

namespace velmar::engine::test {

void SelectionFixture::SetUp() {
    // The limit has to stand before the base class creates the back end, and is lifted right after
    // so that it does not reach devices made later in the process.
    gpu::set_feature_level_limit(GetParam());
    RenderBackendFixture::SetUp();
    gpu::clear_feature_level_limit();
}

std::shared_ptr<IGameObject> SelectionFixture::boxes(const std::string& name, const std::array<float, 3>& position,
                                                     int meshes) {
    auto object = scene->create_object(name, nullptr);
    object->add_component(std::make_shared<GraphicsComponent>());
    auto translation = std::make_shared<TranslationComponent>();
    translation->translate = {position[0], position[1], position[2]};
    object->add_component(translation);
    auto material = std::make_shared<MaterialComponent>();
    // One material serves any number of meshes. The boxes of one object are all the same size and
    // lie in the same place.
    material->materials.push_back(render_backend()->material_manager().create_material("default", name));
    object->add_component(material);
    auto list = std::make_shared<MeshComponent>();
    for (int i = 0; i < meshes; ++i)
        list->meshes->push_back(backend::build_box_mesh(render_backend()->create_mesh(), {0.5f, 0.5f, 0.5f}, {1, 1, 1}));
    object->add_component(list);
    return object;
}

backend::Camera& SelectionFixture::camera(std::uint64_t width, std::uint64_t height) {
    auto [id, record] = rs().camera_service().create();
    record.get().width = width;
    record.get().height = height;
    // Refers to the record kept by the camera service, not to a copy, so it must not be used after
    // the back end is released.
    return record.get();
}

backend::Filter::PassTarget SelectionFixture::image(std::uint64_t width, std::uint64_t height) {
    auto context = render_backend()->device->create_immediate_context();
    const auto make = [&](const char* name, const utils::pixel::Format& format) {
        return context->create_texture(name, {false, utils::ImageMetaData({width, height}, format),
                                              backend::texture::target_type::texture_2d,
                                              backend::texture::sample_bits::x1},
                                       false);
    };
    return {{make("camera image", utils::pixel::RGBA8)}, make("camera depth", utils::pixel::D24S8)};
}

utils::Image SelectionFixture::read(const std::shared_ptr<backend::Texture>& texture) {
    // Reads the first view only; a texture without views throws here.
    auto images = render_backend()->device->create_immediate_context()->read_image_view(texture->views.at(0));
    return std::move(*images.at(0));
}

std::string level_name(const ::testing::TestParamInfo<gpu::D3D_FEATURE_LEVEL>& info) {
    // Any level but 10.0 is named "Level11", so a third level would need a name of its own:
    // GoogleTest refuses duplicate names within a suite.
    return info.param == gpu::D3D_FEATURE_LEVEL_10_0 ? "Level10" : "Level11";
}

}  // namespace velmar::engine::test
