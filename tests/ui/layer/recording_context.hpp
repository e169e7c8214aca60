/*
 * Lets a test read back what was asked to be drawn, without a GPU. RecordingContext holds a
 * reference to one RecordingSet, and each draw_mesh_range call is stored as a DrawCall made of its
 * arguments, the scissor last given to the context and the texture id last given to the set. Both
 * are left over from earlier calls, so scissor and texture have to be set before the draw they
 * belong to. CountingMeshes supplies mesh ids that can be traced back to a draw list's position.
 * The remaining overrides do nothing or return fixed or empty values.
 */
#pragma once
// A deferred device context and a descriptor set that only record what the layer asks of them.
#include "backend/wrappers/descriptor_set.hpp"
#include "backend/core/device_context.hpp"
#include "ui/layer/draw_data_renderer.hpp"

#include <imgui.h>

#include <string>
#include <vector>

namespace velmar::test {

// draw_mesh_range fills this by position in braces, so the order of the fields must match the
// order there.
struct DrawCall {
    backend::ScissorRect scissor;
    std::uint32_t mesh = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t texture = 0;
};

class RecordingSet final : public backend::IDescriptorSet {
public:
    void set_use_base_slot(bool) override {}
    bool use_base_slot() const override { return false; }
    void set_base_slot(std::int32_t) override {}
    void set_stages(const std::vector<std::int32_t>&) override {}
    void attach_context(backend::DeferredContextImpl*, gpu::ID3D11DeviceContext*) override {}
    std::int32_t detach_context() override { return 0; }
    // This and set_texture write the same field and ignore the slot, so the later call wins
    // whichever of the two it was.
    void set_texture_by_id(std::int32_t, std::uint32_t id) override { texture = id; }
    void set_texture(std::uint32_t, const std::shared_ptr<backend::Texture>&, std::uint32_t id) override { texture = id; }
    void set_sampler(std::uint32_t, const std::shared_ptr<backend::Sampler>&) override {}
    void set_constant_data(std::int32_t, gsl::span<const std::byte> data) override {
        // Replaces the earlier block as a whole and copies the bytes, so the caller's span may go
        // away afterwards. The slot is not kept, so writes to two slots leave only the second.
        constants.assign(data.begin(), data.end());
    }
    void set_constant_bytes(std::int32_t slot, gsl::span<const std::byte> data) override { set_constant_data(slot, data); }

    std::uint32_t texture = 0;
    std::vector<std::byte> constants;
};

class RecordingContext final : public backend::IDeviceContext<1> {
public:
    // Keeps a reference, so the set must outlive the context.
    explicit RecordingContext(RecordingSet& textures) : textures_(textures) {}

    int state() override { return 1; }
    void begin() override {}
    void end() override {}
    // Returns a future without shared state, as the other methods returning futures do. A caller
    // must not call get or wait on it.
    std::future<void> submit() override { return {}; }
    // The callback is dropped without being run, so work that depends on it does not happen here.
    void submit_then(const std::function<void()>&) override {}
    std::future<backend::ImageList> read_image_view(const backend::ImageView&) override { return {}; }
    std::future<backend::ImageList> read_sub_image_view(const backend::ImageView&, const backend::SubImageOffset&,
                                                        const std::uint32_t&, const std::uint32_t&,
                                                        const std::uint32_t&) override {
        return {};
    }
    void update_texture(const std::shared_ptr<backend::Texture>&, const backend::CubeFaces&) override {}
    void update_texture(const std::shared_ptr<backend::Texture>&, const utils::Image&) override {}
    void update_texture(const std::shared_ptr<backend::Texture>&, backend::CubeFaces&&) override {}
    void update_texture(const std::shared_ptr<backend::Texture>&, utils::Image&&) override {}
    std::future<bool> copy_image_view(const backend::ImageView&, const backend::ImageView&) override { return {}; }
    void reserved_7() override {}
    void reserved_8() override {}
    void reserved_9() override {}
    void set_uniform(const std::string&, std::any, std::int32_t, std::int32_t, bool) override {}
    void reserved_11() override {}
    void active_texture() override {}
    void bind_sampler() override {}
    // Only the index is kept. Draws take their texture from the set given at construction, even if
    // another set is bound here.
    void bind_descriptor_set(int index, const std::shared_ptr<backend::IDescriptorSet>&) override { binds.push_back(index); }
    void draw_mesh_range(const std::uint32_t& mesh, std::uint32_t first, std::uint32_t count) override {
        // Copies scissor and texture as they are now, so later changes do not reach draws already
        // stored.
        draws.push_back({scissor_, mesh, first, count, textures_.texture});
    }
    // Leaves no trace in draws; only ranged draws are recorded.
    void draw_mesh(const std::uint32_t&) override {}
    void set_scissor(const backend::ScissorRect& rect) override { scissor_ = rect; }
    void run_custom_task() override {}
    void write_vertex_data(const std::uint32_t&, std::any, const int&, std::size_t, std::size_t, const int&) override {}
    void write_index_data(const std::uint32_t&, std::any, std::size_t, std::size_t) override {}
    void read_vertex_data(const std::uint32_t&, std::any, const int&, std::size_t, std::size_t, const int&) override {}
    void read_index_data(const std::uint32_t&, std::any, std::size_t, std::size_t) override {}

    // Grows over the context's whole life. A test that draws several frames finds them one after
    // the other.
    std::vector<DrawCall> draws;
    std::vector<int> binds;

private:
    RecordingSet& textures_;
    backend::ScissorRect scissor_;
};

// Hands out mesh ids 100 + position and counts the fills.
class CountingMeshes final : public imgui::IDrawListMeshes {
public:
    // The draw list itself is not looked at: position 3 gives mesh 103 whatever it contains.
    // Repeated calls for one position return the same id but still count as separate fills.
    std::uint32_t fill(int position, const ImDrawList&) override {
        ++fills;
        return 100u + static_cast<std::uint32_t>(position);
    }
    int fills = 0;
};

}  // namespace velmar::test
