#pragma once
// Scenes for the light-pass tests: the shipped catalogue's pipelines, box and plane meshes,
// command lists of lit objects, light packs, and where a world point lands in a camera's image.
#include "backend/contexts/command_list.hpp"
#include "backend/binders/light_packs.hpp"
#include "backend/passes/material_pass.hpp"
#include "backend/passes/pipeline_cache.hpp"
#include "backend/binders/pipeline_lookup.hpp"
#include "backend/binders/render_records.hpp"
#include "pass_fixture.hpp"

#include <glm/vec3.hpp>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>

namespace velmar::backend::test {

// One object of a command list: its material, then its instance, then its mesh.
struct SceneObject {
    std::shared_ptr<Mesh> mesh;
    Instance at;
    cmd_list::Material material;
};

class LightSceneTest : public PassTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Half extents, one segment per side.
    std::shared_ptr<Mesh> box(const std::array<float, 3>& half);
    // A square of the given half size in the x-y plane, facing +z.
    std::shared_ptr<Mesh> plane(float half);
    // One frame of a camera's pass set, recorded and collected, its colour read back.
    utils::Image render(MaterialPass& passes, const Camera& camera, const std::shared_ptr<CommandList>& commands,
                        const mat_internal::LightLists& lights);

    std::unique_ptr<PipelineResources> pipeline_cache;
    PipelineLookup pipelines;
};

std::shared_ptr<CommandList> command_list(std::initializer_list<SceneObject> objects);
cmd_list::Material colours(const std::array<float, 4>& ambient, const std::array<float, 4>& diffuse);
Instance placed(const glm::vec3& position, const glm::vec3& axis = {1, 0, 0}, float degrees = 0.0f);

// White light of intensity 1 at `position` along `direction`.
mat_internal::DirLightPack sun(const glm::vec3& direction, bool shadows, const glm::vec3& position = {0, 0, 0});

// An id-less camera of that size at `eye` looking at `target`.
Camera camera_at(const glm::vec3& eye, const glm::vec3& target, std::uint64_t width, std::uint64_t height);
// The pixel (column, row) where the scene passes draw `point` for `camera`.
std::array<std::uint32_t, 2> pixel_of(const Camera& camera, const glm::vec3& point);

// RGBA8 channel c of pixel (x, y).
int channel(const utils::Image& image, std::uint32_t x, std::uint32_t y, int c);

}  // namespace velmar::backend::test
