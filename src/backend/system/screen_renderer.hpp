#pragma once
// A screen's companion: once per tick keeps a window screen's surface and swap chain alive and
// presents into them, or fills a texture screen's output from the screen's pipe.
#include "backend/system/screen_copier.hpp"
#include "backend/system/screen_impl.hpp"

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

namespace velmar::backend {

class Device;
class ISurfaceContext;
class ISwapChain;
class PipeFilterPass;

class ScreenRenderer {
public:
    using PipeFinder = std::function<std::shared_ptr<PipeFilterPass>()>;

    // Makes the window at once when the screen is already in window mode; a failing surface or
    // swap chain propagates.
    ScreenRenderer(ScreenImpl& screen, screen::ImplRef& ref, Device& device);
    ~ScreenRenderer();
    ScreenRenderer(const ScreenRenderer&) = delete;
    ScreenRenderer& operator=(const ScreenRenderer&) = delete;

    // `draw` false: the last picture stays; a window only has its messages pumped.
    void render(const PipeFinder& find_pipe, bool draw = true);
    // Waits for the copies in flight: a stretch for the window, or into the output texture.
    void wait_copies();
    // The image the window's last present showed; null when the last tick presented nothing.
    std::shared_ptr<Texture> shown() const { return copier->shown(); }

    const ScreenImpl& screen() const { return *screen_; }
    ISwapChain* swap_chain() const { return swap_chain_.get(); }

    bool pump_messages = false;

private:
    // False when the window cannot be made yet (a zero size).
    bool ensure_surface();
    void render_window(const PipeFinder& find_pipe, bool draw);
    void render_texture(const PipeFinder& find_pipe);
    // Waits for the last copy into the output texture.
    void wait_texture_copy();
    bool size_is_empty();

    ScreenImpl* screen_;
    std::unique_ptr<std::mutex> mutex;
    Device& device;
    std::unique_ptr<ISurfaceContext> surface;
    std::shared_ptr<ISwapChain> swap_chain_;
    screen::ImplRef* ref;
    std::atomic<bool> alive{true};
    std::unique_ptr<std::future<void>> texture_copy;
    std::unique_ptr<ScreenCopier> copier;
    // Stretches a pipe output of another size into the output texture.
    std::unique_ptr<tex_utils::TextureCopyPass> stretch;
    bool stretch_pending = false;
    // The screen's icon goes on the window in the tick after its first present.
    enum class IconStep { none, after_present, due };
    IconStep icon_step = IconStep::none;
    // What has been logged once already.
    bool empty_size_logged = false;
    std::int32_t mode_warned = 0;
    std::weak_ptr<ITexture2DWrap> mismatch_logged;
};

}  // namespace velmar::backend
