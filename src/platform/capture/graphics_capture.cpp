#include "platform/capture/graphics_capture.hpp"

#include "platform/capture/monitors.hpp"
#include "platform/capture/x11_connection.hpp"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>
#include <sys/ipc.h>
#include <sys/shm.h>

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
}  // namespace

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
    if (handler) handler();
}

// An image in memory shared with the server, made once per pool size: grabs then cost no copy
// on this side and no allocation.
class SharedImage {
public:
    SharedImage(Display* d, int width, int height) : d_(d) {
        int major = 0, minor = 0;
        Bool pixmaps = False;
        if (!XShmQueryVersion(d, &major, &minor, &pixmaps)) return;
        const int screen = DefaultScreen(d);
        image_ = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
                                 nullptr, &info_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!image_) return;
        info_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
        if (info_.shmid < 0) {
            release();
            return;
        }
        info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
        // Marked for removal at once: the segment goes with the last detach, even after a crash.
        shmctl(info_.shmid, IPC_RMID, nullptr);
        if (info_.shmaddr == reinterpret_cast<char*>(-1)) {
            info_.shmaddr = image_->data = nullptr;
            release();
            return;
        }
        info_.readOnly = False;
        if (!XShmAttach(d, &info_) || x11::sync_failed(d)) {
            release();
            return;
        }
        attached_ = true;
    }
    ~SharedImage() { release(); }
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    // The drawable's w x h pixels at (x, y); null when shared memory is not there or the
    // drawable is smaller than the image.
    XImage* grab(Drawable source, int x, int y) {
        if (!attached_) return nullptr;
        if (!XShmGetImage(d_, source, image_, x, y, AllPlanes) || x11::sync_failed(d_)) return nullptr;
        return image_;
    }
    bool fits(int w, int h) const { return image_ && image_->width == w && image_->height == h; }

private:
    void release() {
        if (attached_) {
            XShmDetach(d_, &info_);
            XSync(d_, False);
        }
        attached_ = false;
        if (info_.shmaddr) shmdt(info_.shmaddr);
        info_.shmaddr = nullptr;
        if (image_) {
            image_->data = nullptr;
            XDestroyImage(image_);
        }
        image_ = nullptr;
    }

    Display* d_;
    XShmSegmentInfo info_{};
    XImage* image_ = nullptr;
    bool attached_ = false;
};

void Direct3D11CaptureFrame::CopyTo(std::uint8_t* rgba, std::size_t pitch) const {
    const auto* image = static_cast<const XImage*>(grabbed);
    const int w = image ? std::min(grabbed_width, Width) : 0;
    const int h = image ? std::min(grabbed_height, Height) : 0;
    const bool packed32 = image && image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int row = 0; row < Height; ++row) {
        std::uint8_t* out = rgba + static_cast<std::size_t>(row) * pitch;
        if (row >= h) {
            std::memset(out, 0, static_cast<std::size_t>(Width) * 4);
            continue;
        }
        const auto* in = reinterpret_cast<const std::uint8_t*>(image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line);
        if (packed32) {
            // B, G, R, X words to R, G, B, A.
            for (int col = 0; col < w; ++col) {
                std::uint32_t v;
                std::memcpy(&v, in + col * 4, 4);
                v = ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu) | 0xFF000000u;
                std::memcpy(out + col * 4, &v, 4);
            }
        } else {
            for (int col = 0; col < w; ++col) {
                const unsigned long p = XGetPixel(const_cast<XImage*>(image), col, row);
                out[col * 4] = static_cast<std::uint8_t>((p & image->red_mask) >> 16);
                out[col * 4 + 1] = static_cast<std::uint8_t>((p & image->green_mask) >> 8);
                out[col * 4 + 2] = static_cast<std::uint8_t>(p & image->blue_mask);
                out[col * 4 + 3] = 255;
            }
        }
        if (w < Width) std::memset(out + w * 4, 0, static_cast<std::size_t>(Width - w) * 4);
    }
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
    std::mutex join_mutex;  // guards worker: started, and joined by one thread at a time
    std::thread worker;

    std::unique_ptr<SharedImage> shared;  // the worker's; at the pool's size
    XImage* fallback = nullptr;           // a grab without shared memory, until the next one
    Direct3D11CaptureFrame frame;
    bool fresh = false;

    // Runs on the worker. False once the item is gone.
    bool grab(Display* d, bool composite);
    void run(const std::shared_ptr<State>& self);
    void start(const std::shared_ptr<State>& self, std::shared_ptr<GraphicsCaptureItem> capture_item);
    void halt();
    ~State() {
        // The worker held the last share and ends with it: it has nothing left to do.
        if (worker.joinable()) {
            if (worker.get_id() == std::this_thread::get_id()) worker.detach();
            else worker.join();
        }
    }
    void drop_fallback() {
        if (fallback) XDestroyImage(fallback);
        fallback = nullptr;
    }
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
    drop_fallback();
    XImage* image = nullptr;
    if (w > 0 && h > 0) {
        // The shared image has the pool's size; a smaller content (the pool follows a resize a
        // few frames late) is read the plain way meanwhile.
        if (!shared) shared = std::make_unique<SharedImage>(d, size.Width, size.Height);
        if (shared->fits(w, h)) image = shared->grab(source, x, y);
        if (!image) image = fallback = XGetImage(d, source, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    }
    if (pixmap) XFreePixmap(d, pixmap);
    if (!image) {
        x11::sync_failed(d);
        return true;
    }
    frame = Direct3D11CaptureFrame{content, size.Width, size.Height, image, w, h};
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
            serving = this;  // the handler may close this pool: it must not wait for itself
            item->raise_closed();
            serving = nullptr;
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
    drop_fallback();
    shared.reset();
    if (composite) XCompositeUnredirectWindow(d, item->window(), CompositeRedirectAutomatic);
    XCloseDisplay(d);
    (void)self;
}

void Direct3D11CaptureFramePool::State::start(const std::shared_ptr<State>& self,
                                              std::shared_ptr<GraphicsCaptureItem> capture_item) {
    std::lock_guard joining(join_mutex);
    std::lock_guard lock(mutex);
    if (closed) throw hresult_error(RO_E_CLOSED);
    if (worker.joinable()) return;
    item = std::move(capture_item);
    stop = false;
    worker = std::thread([self] { self->run(self); });
}

void Direct3D11CaptureFramePool::State::halt() {
    {
        std::lock_guard lock(mutex);
        stop = true;
        owner = nullptr;
    }
    wake.notify_all();
    // From its own handler the worker ends once the handler returns; it stays joinable for the
    // next halt from another thread.
    if (serving == this) return;
    std::lock_guard joining(join_mutex);
    if (worker.joinable()) worker.join();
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
