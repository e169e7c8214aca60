/*
 * Builds small scenes with known materials, lights and cameras, renders them through a
 * MaterialPass and reads the colour back, so that tests can check single pixels. SetUp and
 * TearDown hold the pipeline cache and the lookup into it for the life of one test. A typical run
 * places meshes with placed, gathers them with command_list, draws with render, then finds a pixel
 * with pixel_of and reads it with channel.
 */
#include "light_scene_fixture.hpp"

#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/binders/record_views.hpp"
#include "backend/binders/scene_transforms.hpp"
#include "backend/wrappers/shader_catalogue.hpp"
#include "backend/passes/shader_resources.hpp"
#include "backend/wrappers/shape_meshes.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>


namespace velmar::backend::test {

void LightSceneTest::SetUp() {
    // The base goes first because both the shader loader and the pipeline cache dereference the
    // device.
    PassTest::SetUp();
    const auto loader = shader_loader::create_file_shader_loader(
        std::string(VELMAR_BINARY_DIR) + "/resources/materials.json", *device);
    pipeline_cache = std::make_unique<PipelineResources>(*device, std::make_shared<ShaderResources>(*loader));
    // The lookup captures the fixture and reads pipeline_cache at each call, so it may be used
    // only while the cache stands.
    pipelines = [this](std::string_view name, const utils::ImgSize& size) {
        return pipeline_cache->get_pipeline(name, size);
    };
}

void LightSceneTest::TearDown() {
    // Undone in reverse: the lookup that reaches into the cache, the cache built on the device,
    // then the base fixture.
    pipelines = nullptr;
    pipeline_cache.reset();
    PassTest::TearDown();
}

std::shared_ptr<Mesh> LightSceneTest::box(const std::array<float, 3>& half) {
    auto mesh = std::make_shared<MeshWrapperImpl>(context->create_mesh(Mesh::Triangles), device.get());
    build_box_mesh(mesh, half, {1, 1, 1});
    return mesh->mesh();
}

std::shared_ptr<Mesh> LightSceneTest::plane(float half) {
    auto mesh = std::make_shared<MeshWrapperImpl>(context->create_mesh(Mesh::Triangles), device.get());
    build_plane_mesh(mesh, {half, half}, {1, 1});
    return mesh->mesh();
}

utils::Image LightSceneTest::render(MaterialPass& passes, const Camera& camera,
                                   const std::shared_ptr<CommandList>& commands,
                                   const mat_internal::LightLists& lights) {
    passes.render(camera, commands, lights, nullptr);
    const auto output = passes.output();
    // Thrown and not asserted, because gtest's fatal assertions need a function that returns void.
    if (!output.first) throw std::runtime_error("no output");
    return read(output.first);
}

std::shared_ptr<CommandList> command_list(std::initializer_list<SceneObject> objects) {
    auto list = std::make_shared<CommandList>();
    for (const SceneObject& object : objects) {
        list->add_material(object.material);
        list->add_instance(object.at);
        list->add_mesh({object.mesh, false});
    }
    return list;
}

cmd_list::Material colours(const std::array<float, 4>& ambient, const std::array<float, 4>& diffuse) {
    cmd_list::Material m;
    m.ambient = ambient;
    m.diffuse = diffuse;
    m.specular = {0, 0, 0, 1};
    m.shininess = 8.0f;
    return m;
}

Instance placed(const glm::vec3& position, const glm::vec3& axis, float degrees) {
    // angleAxis wants radians and a unit axis, so the axis must not be zero even for 0 degrees.
    // Half a turn about y gives (0, 1, 0, 0) in the x, y, z, w order stored below.
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    Instance at;
    at.position = {position.x, position.y, position.z};
    at.rotation = {q.x, q.y, q.z, q.w};
    return at;
}

mat_internal::DirLightPack sun(const glm::vec3& direction, bool shadows, const glm::vec3& position) {
    mat_internal::DirLightPack pack{};
    pack.light.position = {position.x, position.y, position.z, 1.0f};
    pack.light.direction = {direction.x, direction.y, direction.z, 1.0f};
    pack.light.color = {1, 1, 1, 1};
    pack.light.intensity = 1.0f;
    pack.meta = {1, shadows, 1};
    return pack;
}

Camera camera_at(const glm::vec3& eye, const glm::vec3& target, std::uint64_t width, std::uint64_t height) {
    Camera camera;
    camera.width = width;
    camera.height = height;
    camera.position = {eye.x, eye.y, eye.z};
    // Turns the camera's +z onto the target with its +y as close to the world's +y as it goes.
    const glm::vec3 forward = glm::normalize(target - eye);
    // Eye and target must differ and the view must not be vertical, or a zero vector is normalised
    // here. Looking along +z gives right = +x and up = +y, which is no rotation.
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
    const glm::quat q = glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward));
    camera.rotation = {q.x, q.y, q.z, q.w};
    return camera;
}

std::array<std::uint32_t, 2> pixel_of(const Camera& camera, const glm::vec3& point) {
    const glm::vec4 clip = depth_remap() * scene_projection(camera) * camera_view(camera) * glm::vec4(point, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to pixels, with y flipped because rows count downwards: in a 64 x 64 image, (0,
    // 0) lands on column 32, row 32.
    return {static_cast<std::uint32_t>((ndc.x * 0.5f + 0.5f) * static_cast<float>(camera.width)),
            static_cast<std::uint32_t>((0.5f - ndc.y * 0.5f) * static_cast<float>(camera.height))};
}

int channel(const utils::Image& image, std::uint32_t x, std::uint32_t y, int c) {
    // Rows are row_step bytes apart, which may exceed width * 4. With a row_step of 256, channel 3
    // of pixel (2, 1) is byte 256 + 8 + 3 = 267.
    return image.data.at(y * image.meta.row_step + x * 4 + static_cast<std::uint32_t>(c));
}

}  // namespace velmar::backend::test
