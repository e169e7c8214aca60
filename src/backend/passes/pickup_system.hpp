#pragma once
// Which drawn mesh lies under a pixel of a camera's image: while armed, the frame's mesh and
// instance commands are collected; the selection pass draws each mesh in a flat colour encoding
// its number into a 500 x 500 target, and one pixel read back gives the number again.
#include "backend/contexts/command_list.hpp"
#include "backend/binders/render_records.hpp"
#include "utils/images/image_meta.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace velmar::backend {

class Device;
class MeshWrapper;
class PipelineResources;
struct Texture;

// The colour of pick value `value`: red holds bits 24 to 31, green 16 to 23, blue 8 to 15 and
// alpha 0 to 7. The shader model 4.0 program discards alpha below 0.05, so with `opaque` the value
// sits in red, green and blue (bits 16 to 23, 8 to 15, 0 to 7) and alpha is 1.
std::array<float, 4> encode_pick_value(std::uint32_t value, bool opaque);
// The value of a stored RGBA8 pixel, as encode_pick_value wrote it.
std::uint32_t decode_pick_value(const std::array<std::uint8_t, 4>& rgba, bool opaque);

class PickupSystem {
public:
    // Makes "Pick Shader" (shader model 5.0, else 4.0, logged), its 500 x 500 pipeline, the
    // targets "Pickup Col" and "Pickup Dep" and the binder. Starts armed.
    PickupSystem(Device& device, std::shared_ptr<PipelineResources> resources);
    ~PickupSystem();
    PickupSystem(const PickupSystem&) = delete;
    PickupSystem& operator=(const PickupSystem&) = delete;

    void set_armed(bool armed);
    bool armed() const;
    // While armed. `owner` is what a hit on this mesh reads back as; without one, the mesh's
    // place among the meshes of the pass.
    void add_mesh(const MeshWrapper& mesh, std::optional<std::uint32_t> owner = std::nullopt);
    void add_instance(const Instance& instance);
    // Skinned meshes are drawn unskinned.
    void set_skeleton();

    // Draws the collected meshes as seen by the camera, with the projection the scene passes use,
    // and empties the collection. The previous pass is waited for first.
    void selection_pass(const Camera& camera);
    // Empty unless 0 < x < width and 0 < y < height; `y` counts from the bottom. Empty as well on
    // background.
    std::optional<std::uint32_t> read_id(double x, double y, const utils::ImgSize& size);

    const std::shared_ptr<Texture>& color_target() const;
    // True when the shader model 4.0 programs are in use.
    bool uses_fallback_programs() const;
    // Meshes collected for the next pass.
    std::size_t pending_meshes() const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmar::backend
