#include "capture/screen/graphics_capture.hpp"

#include "capture/screen/screen_logger.hpp"

#include <cstring>
#include <utility>

namespace velmar::screen {

using namespace velmar::capture;

std::shared_ptr<GraphicsCaptureItem> create_monitor_item(HMONITOR monitor) {
    if (!monitor) {
        screen_logger()->error("Monitor Handle NULL");
        throw std::runtime_error("Monitor Handle NULL");
    }
    return GraphicsCaptureItem::CreateForMonitor(monitor);
}

std::shared_ptr<GraphicsCaptureItem> create_window_item(HWND window) {
    if (!window) {
        screen_logger()->error("Window Handle NULL");
        throw std::runtime_error("Window Handle NULL");
    }
    return GraphicsCaptureItem::CreateForWindow(window);
}

DXCapture2::DXCapture2(std::shared_ptr<GraphicsCaptureItem> item) : item_(std::move(item)) {
    make_pool_and_session();
    // Called under the lock: clearing the callback waits for a call under way.
    item_->Closed([this] {
        std::lock_guard lock(callback_lock_);
        if (closed_callback_) closed_callback_();
    });
}

void DXCapture2::make_pool_and_session() {
    last_size_ = item_->Size();
    frame_pool_ = Direct3D11CaptureFramePool::CreateFreeThreaded(DirectXPixelFormat::R8G8B8A8UIntNormalized, 2, last_size_);
    capture_session_ = frame_pool_->CreateCaptureSession(item_);
    capture_session_->IsCursorCaptureEnabled(false);
    // Each pool counts its own frames.
    // The pool runs a copy of the handler each time, so the count lives outside it.
    frame_pool_->FrameArrived([this, counter = std::make_shared<std::uint32_t>(0)](Direct3D11CaptureFramePool& pool) {
        on_frame(pool);
        if (*counter % 5 == 4) {
            SizeInt32 now{};
            try {
                now = item_->Size();
            } catch (const hresult_error&) {
                now = last_size_;  // the item's Closed event reports the window's end
            }
            if (now.Width != last_size_.Width || now.Height != last_size_.Height) reinitiate_frame_pool();
        }
        ++*counter;
    });
}

DXCapture2::~DXCapture2() {
    item_->Closed(nullptr);
    {
        std::lock_guard lock(callback_lock_);
        closed_callback_ = nullptr;
    }
    try {
        close_session();
    } catch (const std::exception& e) {
        screen_logger()->error("{}", e.what());
    }
    // Waits for the worker of a pool a resize replaced.
    retired_session_.reset();
    retired_pool_.reset();
}

void DXCapture2::start_session() {
    std::shared_ptr<GraphicsCaptureSession> session;
    {
        std::lock_guard lock(session_lock_);
        session = capture_session_;
        started_ = true;
    }
    if (!session) throw hresult_error(RO_E_CLOSED);
    session->StartCapture();
    screen_logger()->info("DX Capture Session Start");
}

void DXCapture2::close_session() {
    std::shared_ptr<GraphicsCaptureSession> session;
    std::shared_ptr<Direct3D11CaptureFramePool> pool;
    {
        std::lock_guard lock(session_lock_);
        session = capture_session_;
        pool = frame_pool_;
        started_ = false;
        closing_ = true;
    }
    // Closed outside the lock: the pool's worker may be waiting for it.
    if (session) session->Close();
    if (pool) pool->Close();
    screen_logger()->info("DX Capture Session Close");
}

media::ResourcePtr<utils::Image> DXCapture2::take_frame() {
    std::lock_guard lock(queue_lock_);
    if (frame_queue_.empty()) return {};
    auto image = std::move(frame_queue_.front());
    frame_queue_.pop_front();
    return image;
}

utils::ImgSize DXCapture2::item_size() const {
    const SizeInt32 s = item_->Size();
    return {static_cast<std::uint64_t>(s.Width), static_cast<std::uint64_t>(s.Height)};
}

void DXCapture2::set_closed_callback(std::function<void()> callback) {
    std::lock_guard lock(callback_lock_);
    closed_callback_ = std::move(callback);
}

void DXCapture2::on_frame(Direct3D11CaptureFramePool& pool) {
    auto frame = pool.TryGetNextFrame();
    if (!frame) return;
    auto image = pool_.get_frame(utils::ImageMetaData(
        utils::ImgSize{static_cast<std::uint64_t>(frame->Width), static_cast<std::uint64_t>(frame->Height)},
        utils::pixel::RGBA8));
    frame->CopyTo(image->data.data(), image->meta.row_step);
    media::ResourcePtr<utils::Image> dropped;  // released outside the lock
    std::lock_guard lock(queue_lock_);
    if (frame_queue_.size() > 2) {
        dropped = std::move(frame_queue_.front());
        frame_queue_.pop_front();
    }
    frame_queue_.push_back(std::move(image));
}

void DXCapture2::reinitiate_frame_pool() {
    // Runs on the old pool's worker: this pool may be closed from its own handler, so no other
    // thread is needed for it. Its worker ends once this handler returns.
    std::shared_ptr<Direct3D11CaptureFramePool> older_pool;
    std::shared_ptr<GraphicsCaptureSession> older_session;
    {
        std::lock_guard lock(session_lock_);
        if (!frame_pool_ || closing_) return;
        if (started_) capture_session_->Close();
        frame_pool_->Close();
        older_pool = std::exchange(retired_pool_, std::move(frame_pool_));
        older_session = std::exchange(retired_session_, std::move(capture_session_));
        make_pool_and_session();
        if (started_) capture_session_->StartCapture();
    }
    screen_logger()->info("Screen Capture Resize");
    // The pool retired by the resize before this one goes here, outside the lock: its worker
    // has ended or is about to, and is waited for.
}

WinCaptureDX::~WinCaptureDX() {
    std::lock_guard lock(lock_);
    if (started_ && capturer_) {
        try {
            capturer_->close_session();
        } catch (const std::exception& e) {
            screen_logger()->error("{}", e.what());
        }
    }
    capturer_.reset();
}

utils::ImgSize WinCaptureDX::size() {
    std::lock_guard lock(lock_);
    return capturer_ ? capturer_->item_size() : utils::ImgSize{0, 0};
}

media::ResourcePtr<utils::Image> WinCaptureDX::grab_frame() {
    std::lock_guard lock(lock_);
    return capturer_ ? capturer_->take_frame() : media::ResourcePtr<utils::Image>{};
}

void WinCaptureDX::start() {
    std::lock_guard lock(lock_);
    if (!capturer_) return;
    capturer_->start_session();
    started_ = true;
}

void WinCaptureDX::stop() {
    std::lock_guard lock(lock_);
    if (!capturer_) return;
    capturer_->close_session();
    started_ = false;
}

void WinCaptureDX::set_closed_callback(std::function<void()> callback) {
    std::lock_guard lock(lock_);
    if (capturer_) capturer_->set_closed_callback(std::move(callback));
}

void WinCaptureDX::drop_capturer() {
    std::unique_ptr<DXCapture2> dropped;
    {
        std::lock_guard lock(lock_);
        dropped = std::move(capturer_);
    }
}

}  // namespace velmar::screen
