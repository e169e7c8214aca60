/*
 * Turns one frame of Dear ImGui draw data into bindings, scissors and indexed draws on a deferred
 * context. The projection is set once, then each non-empty list is converted into the mesh kept
 * for its position, and its commands draw ranges of that mesh. The mesh side works on an immediate
 * context and reuses its conversion arrays and meshes from frame to frame, so a fill overwrites
 * what the same position held before.
 */
#include "ui/layer/draw_data_renderer.hpp"

#include "backend/wrappers/descriptor_set.hpp"
#include "backend/core/device_context.hpp"
#include "backend/core/mesh.hpp"
#include "ui/layer/texture_id.hpp"

#include <imgui.h>

#include <gsl/span>

#include <algorithm>
#include <bit>
#include <cmath>

namespace velmar::imgui {

// Maps the left and right edges to -1 and 1, and the top and bottom to 1 and -1; the last four
// values hold the translation. For an 800 by 600 display at the origin, x is scaled by 0.0025 and
// moved by -1, so 800 becomes 1. Width and height must not be zero, as both are divided by.
std::array<float, 16> projection_matrix(float left, float top, float width, float height) {
    const float L = left, R = left + width, T = top, B = top + height;
    return {2.0f / (R - L),    0.0f, 0.0f, 0.0f, 0.0f, 2.0f / (T - B), 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f,
            (R + L) / (L - R), (T + B) / (B - T), 0.0f, 1.0f};
}

bool clip_to_framebuffer(const std::array<float, 4>& clip, float px, float py, float sx, float sy, int fbw, int fbh,
                         ScissorBox& out) {
    // Display coordinates become framebuffer pixels: with the display at x 100 and a scale of 2, a
    // clip edge at 110 lands on pixel 20.
    float x1 = (clip[0] - px) * sx, y1 = (clip[1] - py) * sy;
    float x2 = (clip[2] - px) * sx, y2 = (clip[3] - py) * sy;
    // The test is negated as a whole so that a coordinate that is not a number, which fails every
    // comparison, is rejected as well.
    if (!(x1 < float(fbw) && y1 < float(fbh) && x2 >= 0.0f && y2 >= 0.0f)) return false;
    // Rectangles reaching past an edge are cut there: a negative corner is no valid scissor.
    x1 = std::max(x1, 0.0f);
    y1 = std::max(y1, 0.0f);
    x2 = std::min(x2, float(fbw));
    y2 = std::min(y2, float(fbh));
    // Catches what the first test lets through, such as a rectangle whose right edge is exactly 0:
    // after the cut it has no width.
    if (x2 <= x1 || y2 <= y1) return false;
    out.x = static_cast<std::int32_t>(x1);
    out.y = static_cast<std::int32_t>(y1);
    out.width = static_cast<std::int32_t>(x2 - x1);
    out.height = static_cast<std::int32_t>(y2 - y1);
    return true;
}

void render_draw_data(const ImDrawData& data, backend::IDeviceContext<1>& context, TextureBinder& binder,
                      const std::shared_ptr<backend::Sampler>& sampler, IDrawListMeshes& meshes) {
    const float px = data.DisplayPos.x, py = data.DisplayPos.y;
    const float w = data.DisplaySize.x, h = data.DisplaySize.y;
    const float sx = data.FramebufferScale.x, sy = data.FramebufferScale.y;
    const int fbw = static_cast<int>(w * sx), fbh = static_cast<int>(h * sy);
    // A display without a single pixel draws nothing, which also keeps a zero width or height out
    // of the projection's divisions.
    if (fbw < 1 || fbh < 1) return;

    const auto projection = projection_matrix(px, py, w, h);
    binder.uniform->set_constant_data(0, gsl::as_bytes(gsl::span<const float>(projection)));
    context.bind_descriptor_set(1, binder.uniform);

    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // A skipped list still uses up its position, so the lists after it keep the meshes they
        // had in earlier frames.
        if (list.IdxBuffer.Size == 0 || list.VtxBuffer.Size == 0) continue;
        const std::uint32_t mesh = meshes.fill(n, list);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.ElemCount == 0) continue;
            // One texture set serves all commands, and neighbouring commands may use different
            // textures, so it is refilled and bound again for each.
            binder.texture->set_texture_by_id(0, device_texture_id(cmd.TextureId));
            binder.texture->set_sampler(1, sampler);
            context.bind_descriptor_set(0, binder.texture);
            ScissorBox box;
            if (!clip_to_framebuffer({cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w}, px, py, sx, sy,
                                     fbw, fbh, box))
                continue;
            context.set_scissor(backend::ScissorRect{box.x, box.y, box.width, box.height});
            // No vertex offset is passed on: FilterExec sets no backend flags, and without the
            // matching flag the library leaves each command's offset at 0.
            context.draw_mesh_range(mesh, cmd.IdxOffset, cmd.ElemCount);
        }
    }
}

// 0 and 64 both give 64, 65 gives 128 and 1000 gives 1024.
std::size_t upload_size(std::size_t elements) { return std::bit_ceil(std::max<std::size_t>(elements, 64)); }

DeviceDrawListMeshes::DeviceDrawListMeshes(std::shared_ptr<backend::IDeviceContext<0>> context)
    : context_(std::move(context)) {}

DeviceDrawListMeshes::~DeviceDrawListMeshes() = default;

std::uint32_t DeviceDrawListMeshes::fill(int position, const ImDrawList& list) {
    // Meshes are made for all positions up to this one, so a first call with position 2 creates
    // three.
    const auto index = static_cast<std::size_t>(position);
    while (meshes_.size() <= index) meshes_.push_back(context_->create_mesh(backend::Mesh::Triangles));
    if (scratch_.size() <= index) scratch_.resize(index + 1);
    // Taken only after the resize above, which may move the elements and leave an earlier
    // reference dangling.
    Scratch& s = scratch_[index];

    s.triangles.clear();
    // Indices keep their order when grouped in threes, so a command's offset and count still
    // address the same indices; one or two left over at the end are dropped.
    for (int i = 0; i + 2 < list.IdxBuffer.Size; i += 3)
        s.triangles.push_back({list.IdxBuffer[i], list.IdxBuffer[i + 1], list.IdxBuffer[i + 2]});
    s.positions.clear();
    s.colours.clear();
    s.coords.clear();
    // The library interleaves position, colour and coordinates in each vertex, while the mesh
    // takes them as separate arrays. The packed colour is spread into four floats from 0 to 1.
    for (const ImDrawVert& v : list.VtxBuffer) {
        s.positions.push_back({v.pos.x, v.pos.y});
        const ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
        s.colours.push_back({c.x, c.y, c.z, c.w});
        s.coords.push_back({v.uv.x, v.uv.y});
    }

    // The buffers are sized to what is written, and a new size makes new buffers; written at a
    // size rounded up, they are remade only when a list outgrows them. The zeroed tail is never
    // drawn: commands draw ranges of the list's own indices.
    s.triangles.resize(upload_size(s.triangles.size()));
    // The three vertex arrays share one size, so an index finds its position, colour and
    // coordinates at the same place in each.
    const std::size_t vertices = upload_size(s.positions.size());
    s.positions.resize(vertices);
    s.colours.resize(vertices);
    s.coords.resize(vertices);

    const auto id = static_cast<std::uint32_t>(meshes_[index]->id);
    const std::vector<std::array<std::uint32_t, 3>>* triangles = &s.triangles;
    const std::vector<std::array<float, 2>>* positions = &s.positions;
    const std::vector<std::array<float, 4>>* colours = &s.colours;
    const std::vector<std::array<float, 2>>* coords = &s.coords;
    context_->write_index_data(id, triangles, 4, 12);
    context_->write_vertex_data(id, positions, backend::scalar_float, 4, 8, backend::MeshAttribute::Vertices);
    context_->write_vertex_data(id, colours, backend::scalar_float, 4, 16, backend::MeshAttribute::Colors);
    context_->write_vertex_data(id, coords, backend::scalar_float, 4, 8, backend::MeshAttribute::TexCoords);
    return id;
}

}  // namespace velmar::imgui
