#include "platform/capture/graphics_capture.hpp"

#include "platform/capture/monitors.hpp"
#include "platform/capture/x11_connection.hpp"

#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

namespace velmar::capture {

namespace {
constexpr auto frame_interval = std::chrono::milliseconds(20);
// The pool whose handler this thread is running.
thread_local const void* serving = nullptr;
}

std::shared_ptr<GraphicsCaptureItem> GraphicsCaptureItem::CreateForWindow(HWND window) {
    x11::SharedDisplay d;
    XWindowAttributes a{};
    if (!d || !window || !XGetWindowAttributes(d.get(), window, &a)) throw hresult_error(E_INVALIDARG);
    return std::shared_ptr<GraphicsCaptureItem>(new GraphicsCaptureItem(window, 0));
}

std::shared_ptr<GraphicsCaptureItem> GraphicsCaptureItem::CreateForMonitor(HMONITOR monitor) {
    RECT r;
    if (!GetMonitorRect(monitor, &r)) throw hresult_error(E_INVALIDARG);
    return std::shared_ptr<GraphicsCaptureItem>(new GraphicsCaptureItem(0, monitor));
}

SizeInt32 GraphicsCaptureItem::Size() const {
    if (window_) {
        x11::SharedDisplay d;
        XWindowAttributes a{};
        if (!d || !XGetWindowAttributes(d.get(), window_, &a)) throw hresult_error(HRESULT_INVALID_WINDOW_HANDLE);
        return {a.width, a.height};
    }
    RECT r;
    if (!GetMonitorRect(monitor_, &r)) throw hresult_error(E_INVALIDARG);
    return {r.right - r.left, r.bottom - r.top};
}

void GraphicsCaptureItem::Closed(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    closed_ = std::move(handler);
}

void GraphicsCaptureItem::raise_closed() {
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        if (closed_raised_) return;
        closed_raised_ = true;
        handler = closed_;
    }
    // Not on the pool's worker: the handler may close the pool and wait for that worker.
    if (handler) std::thread([handler] { handler(); }).detach();
}

struct Direct3D11CaptureFramePool::State {
    SizeInt32 size;
    std::mutex mutex;  // guards everything below except the frame, which only the worker touches
    std::condition_variable wake;
    Handler handler;
    Direct3D11CaptureFramePool* owner = nullptr;
    std::shared_ptr<GraphicsCaptureItem> item;
    bool closed = false;
    bool stop = false;
    std::thread worker;

    std::vector<std::uint8_t> pixels;
    Direct3D11CaptureFrame frame;
    bool fresh = false;

    // Runs on the worker. False once the item is gone.
    bool grab(Display* d, bool composite);
    void run(const std::shared_ptr<State>& self);
    void start(const std::shared_ptr<State>& self, std::shared_ptr<GraphicsCaptureItem> capture_item);
    void halt();
};

bool Direct3D11CaptureFramePool::State::grab(Display* d, bool composite) {
    Drawable source = 0;
    int x = 0, y = 0, w = 0, h = 0;
    Pixmap pixmap = 0;
    if (HWND window = item->window()) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, window, &a)) return false;
        if (a.map_state != IsViewable) return true;  // nothing to show until it is mapped again
        w = a.width;
        h = a.height;
        if (composite) pixmap = XCompositeNameWindowPixmap(d, window);
        source = pixmap ? pixmap : window;
    } else {
        RECT r;
        if (!GetMonitorRect(item->monitor(), &r)) return false;
        source = DefaultRootWindow(d);
        x = r.left;
        y = r.top;
        w = r.right - r.left;
        h = r.bottom - r.top;
    }
    const SizeInt32 content{w, h};
    w = std::min(w, size.Width);
    h = std::min(h, size.Height);
    XImage* image = w > 0 && h > 0 ? XGetImage(d, source, x, y, w, h, AllPlanes, ZPixmap) : nullptr;
    if (pixmap) XFreePixmap(d, pixmap);
    if (!image) {
        x11::sync_failed(d);
        return true;
    }
    const std::size_t pitch = static_cast<std::size_t>(size.Width) * 4;
    pixels.assign(pitch * size.Height, 0);
    const bool packed32 = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int row = 0; row < h; ++row) {
        std::uint8_t* out = pixels.data() + row * pitch;
        const auto* in = reinterpret_cast<const std::uint8_t*>(image->data + row * image->bytes_per_line);
        for (int col = 0; col < w; ++col, out += 4) {
            if (packed32) {
                out[0] = in[col * 4 + 2];
                out[1] = in[col * 4 + 1];
                out[2] = in[col * 4];
            } else {
                const unsigned long p = XGetPixel(image, col, row);
                out[0] = static_cast<std::uint8_t>((p & image->red_mask) >> 16);
                out[1] = static_cast<std::uint8_t>((p & image->green_mask) >> 8);
                out[2] = static_cast<std::uint8_t>(p & image->blue_mask);
            }
            out[3] = 255;
        }
    }
    XDestroyImage(image);
    frame = Direct3D11CaptureFrame{content, size.Width, size.Height, pixels.data(), pitch};
    fresh = true;
    return true;
}

void Direct3D11CaptureFramePool::State::run(const std::shared_ptr<State>& self) {
    Display* d = x11::open_connection();
    if (!d) return;
    int event = 0, error = 0;
    const bool composite = item->window() && XCompositeQueryExtension(d, &event, &error);
    if (composite) {
        XCompositeRedirectWindow(d, item->window(), CompositeRedirectAutomatic);
        x11::sync_failed(d);
    }
    for (;;) {
        const auto started = std::chrono::steady_clock::now();
        if (!grab(d, composite)) {
            item->raise_closed();
            break;
        }
        Handler call;
        Direct3D11CaptureFramePool* pool = nullptr;
        {
            std::lock_guard lock(mutex);
            if (stop) break;
            if (fresh) {
                call = handler;
                pool = owner;
            }
        }
        if (call && pool) {
            serving = this;
            try {
                call(*pool);
            } catch (...) {
                // a failed handler drops its frame
            }
            serving = nullptr;
        }
        fresh = false;
        std::unique_lock lock(mutex);
        if (wake.wait_until(lock, started + frame_interval, [&] { return stop; })) break;
    }
    if (composite) XCompositeUnredirectWindow(d, item->window(), CompositeRedirectAutomatic);
    XCloseDisplay(d);
    (void)self;
}

void Direct3D11CaptureFramePool::State::start(const std::shared_ptr<State>& self,
                                              std::shared_ptr<GraphicsCaptureItem> capture_item) {
    std::lock_guard lock(mutex);
    if (closed) throw hresult_error(RO_E_CLOSED);
    if (worker.joinable()) return;
    item = std::move(capture_item);
    stop = false;
    worker = std::thread([self] { self->run(self); });
}

void Direct3D11CaptureFramePool::State::halt() {
    std::thread ending;
    {
        std::lock_guard lock(mutex);
        stop = true;
        owner = nullptr;
        ending = std::move(worker);
    }
    wake.notify_all();
    if (!ending.joinable()) return;
    // From its own handler the worker finishes by itself once the handler returns.
    if (ending.get_id() == std::this_thread::get_id()) ending.detach();
    else ending.join();
}

Direct3D11CaptureFramePool::Direct3D11CaptureFramePool(SizeInt32 size) : state_(std::make_shared<State>()) {
    state_->size = size;
    state_->owner = this;
}

std::shared_ptr<Direct3D11CaptureFramePool> Direct3D11CaptureFramePool::CreateFreeThreaded(DirectXPixelFormat format,
                                                                                           std::int32_t buffers,
                                                                                           SizeInt32 size) {
    if (format != DirectXPixelFormat::R8G8B8A8UIntNormalized || buffers < 1 || size.Width <= 0 || size.Height <= 0)
        throw hresult_error(E_INVALIDARG);
    return std::shared_ptr<Direct3D11CaptureFramePool>(new Direct3D11CaptureFramePool(size));
}

Direct3D11CaptureFramePool::~Direct3D11CaptureFramePool() { Close(); }

void Direct3D11CaptureFramePool::FrameArrived(Handler handler) {
    std::lock_guard lock(state_->mutex);
    state_->handler = std::move(handler);
}

std::optional<Direct3D11CaptureFrame> Direct3D11CaptureFramePool::TryGetNextFrame() {
    if (serving != state_.get() || !state_->fresh) return std::nullopt;
    state_->fresh = false;
    return state_->frame;
}

std::shared_ptr<GraphicsCaptureSession> Direct3D11CaptureFramePool::CreateCaptureSession(
    std::shared_ptr<GraphicsCaptureItem> item) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed) throw hresult_error(RO_E_CLOSED);
    }
    if (!item) throw hresult_error(E_INVALIDARG);
    return std::make_shared<GraphicsCaptureSession>(state_, std::move(item));
}

void Direct3D11CaptureFramePool::Close() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
    }
    state_->halt();
}

void GraphicsCaptureSession::StartCapture() {
    if (closed_) throw hresult_error(RO_E_CLOSED);
    pool_->start(pool_, item_);
}

void GraphicsCaptureSession::Close() {
    closed_ = true;
    pool_->halt();
}

}  // namespace velmar::capture
