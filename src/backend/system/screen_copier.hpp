#pragma once
// Shows a pipe's newest image in a window in the frame it is asked for: an image of the window's
// size goes to the window in the present's own blit; one of another size is first stretched into
// an intermediate texture of the window's size.
#include "backend/passes/texture_copy_pass.hpp"

#include <memory>

namespace velmar::backend {

class Device;
class ISwapChain;
class PipeFilterPass;

class ScreenCopier {
public:
    explicit ScreenCopier(Device& device);
    // Waits for a stretch still in flight.
    ~ScreenCopier();
    ScreenCopier(const ScreenCopier&) = delete;
    ScreenCopier& operator=(const ScreenCopier&) = delete;

    // Waits for the last stretch.
    void wait_pending();
    // One frame: presents the pipe's output, or, when `pipe` is null or has none, the image shown
    // before while it still has the window's size; with neither, nothing is presented. Errors are
    // not caught.
    void present(const std::shared_ptr<PipeFilterPass>& pipe, ISwapChain& swap_chain);
    // What the last present showed; null when nothing was presented.
    std::shared_ptr<Texture> shown() const { return shown_; }

private:
    Device& device;
    std::unique_ptr<tex_utils::TextureCopyPass> copy_pass;
    std::shared_ptr<Texture> shown_;
};

}  // namespace velmar::backend
