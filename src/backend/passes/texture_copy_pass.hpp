#pragma once
// GPU texture copies by a full-target textured quad in a render pass of their own: colour sources
// into the target's colour (stretched, bilinear, optionally blended), depth sources into the
// target's depth. Each copy is recorded and submitted before the call returns.
#include "backend/resources/fixed_function_states.hpp"
#include "utils/images/image_meta.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace velmar::backend {

class Device;
struct Texture;

namespace tex_utils {

class TextureCopyPass {
public:
    struct Blend {
        bool blend_enabled = false;
        std::uint32_t src_color = One;
        std::uint32_t dst_color = Zero;
        std::uint32_t src_alpha = One;
        std::uint32_t dst_alpha = Zero;
    };

    // How a source of another aspect fills the target: stretched over all of it, or whole and
    // centred with transparent black bars.
    enum class Fit { stretch, keep_aspect };

    explicit TextureCopyPass(Device& device);
    ~TextureCopyPass();
    TextureCopyPass(const TextureCopyPass&) = delete;
    TextureCopyPass& operator=(const TextureCopyPass&) = delete;

    // The target becomes the current target; a depth source goes into its depth.
    void copy_into(const std::shared_ptr<Texture>& source, const std::shared_ptr<Texture>& target,
                   const std::optional<Blend>& blend = std::nullopt);
    // Into the copier's own colour target of exactly `size`. A depth source:
    // excpt::InvalidConfigError (logged on "backend"), nothing drawn.
    void copy(const std::shared_ptr<Texture>& source, const utils::ImgSize& size, Fit fit = Fit::stretch);
    std::shared_ptr<Texture> target() const;
    // Waits on the last copy's pass; at once when none was made.
    void wait();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// How its users hold a copier: made over a device, destroyed before that device.
std::unique_ptr<TextureCopyPass> create_texture_copy_pass(Device& device);
void destroy_texture_copy_pass(std::unique_ptr<TextureCopyPass>& pass);

}  // namespace tex_utils
}  // namespace velmar::backend
