#pragma once
// Dear ImGui's draw data into one deferred recording: the projection, one mesh per draw-list
// position, and one scissored range draw per visible command.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct ImDrawData;
struct ImDrawList;

namespace velmar::backend {
template <int Kind>
class IDeviceContext;
class IDescriptorSet;
struct Mesh;
struct Sampler;
}  // namespace velmar::backend

namespace velmar::imgui {

// The layer's two descriptor sets: the projection for the vertex stage, and a texture (slot 0)
// and sampler (slot 1) per command for the pixel stage. Both use absolute slots.
struct TextureBinder {
    std::shared_ptr<backend::IDescriptorSet> uniform;
    std::shared_ptr<backend::IDescriptorSet> texture;
};

// Fills the mesh kept for a draw-list position and returns its id.
class IDrawListMeshes {
public:
    virtual ~IDrawListMeshes() = default;
    virtual std::uint32_t fill(int position, const ImDrawList& list) = 0;
};

// The orthographic projection of the display rectangle, rows as the vertex program reads them.
std::array<float, 16> projection_matrix(float left, float top, float width, float height);

struct ScissorBox {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A command's clip rectangle in framebuffer pixels, clamped to the framebuffer; none when
// nothing of it lies inside.
bool clip_to_framebuffer(const std::array<float, 4>& clip, float px, float py, float sx, float sy, int fbw, int fbh,
                         ScissorBox& out);

void render_draw_data(const ImDrawData& data, backend::IDeviceContext<1>& context, TextureBinder& binder,
                      const std::shared_ptr<backend::Sampler>& sampler, IDrawListMeshes& meshes);

// How many elements a draw list's buffers are written with for `elements` in use: a power of two,
// at least 64.
std::size_t upload_size(std::size_t elements);

// The draw-list meshes on a device's immediate context: one mesh per position, created on first
// use, refilled every frame from conversion arrays that keep their capacity. Buffers are written
// at upload_size, so the same buffers serve while a list stays within it.
class DeviceDrawListMeshes final : public IDrawListMeshes {
public:
    explicit DeviceDrawListMeshes(std::shared_ptr<backend::IDeviceContext<0>> context);
    ~DeviceDrawListMeshes() override;

    std::uint32_t fill(int position, const ImDrawList& list) override;
    std::size_t mesh_count() const { return meshes_.size(); }

private:
    struct Scratch {
        std::vector<std::array<std::uint32_t, 3>> triangles;
        std::vector<std::array<float, 2>> positions;
        std::vector<std::array<float, 4>> colours;
        std::vector<std::array<float, 2>> coords;
    };

    std::shared_ptr<backend::IDeviceContext<0>> context_;
    std::vector<std::shared_ptr<backend::Mesh>> meshes_;  // by draw-list position
    std::vector<Scratch> scratch_;
};

}  // namespace velmar::imgui
