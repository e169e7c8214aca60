#pragma once
// Fills a window's back buffer one frame late: each frame first copies the image prepared in the
// frame before into the back buffer, then starts stretching the pipe's newest image into an
// intermediate texture of the back buffer's size.
#include "backend/texture_copy_pass.hpp"

#include <future>
#include <memory>
#include <optional>

namespace velmar::backend {

class Device;
class ISwapChain;
class PipeFilterPass;
template <int Kind>
class IDeviceContext;

class ScreenCopier {
public:
    explicit ScreenCopier(Device& device);
    // Waits for a back-buffer copy still in flight.
    ~ScreenCopier();
    ScreenCopier(const ScreenCopier&) = delete;
    ScreenCopier& operator=(const ScreenCopier&) = delete;

    void wait_pending();
    // One frame; `pipe` may be null. Errors of the copies are not caught here.
    void present(const std::shared_ptr<PipeFilterPass>& pipe, ISwapChain& swap_chain);

private:
    Device& device;
    std::optional<std::future<void>> pending;
    std::unique_ptr<tex_utils::TextureCopyPass> copy_pass;
};

// Copies the whole source into the destination on the context. Textures without a level:
// std::out_of_range; different sizes: std::invalid_argument "Def Copy Src {} View Dim {}, {} and
// Dst {} View Dim {}, {} Doesn't match" (logged on "backend").
void copy_texture_same_size(const std::shared_ptr<Texture>& source, const std::shared_ptr<Texture>& destination,
                            IDeviceContext<1>& context);

}  // namespace velmar::backend
