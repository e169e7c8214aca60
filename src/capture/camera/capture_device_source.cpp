/*
 * Runs a camera on a background task and hands its pictures out as RGBA frames. The read loop asks
 * the device for samples while the state is running; the device's callback converts each picture
 * and pushes it into a ring, from which next_frame takes the oldest. The ring has its own lock,
 * the device pointer is guarded by device_mutex_, and state changes wake the loop through
 * wake_mutex_ and wake_. The stream borrows the device, so it must be detached before the device
 * is destroyed.
 */
#include "capture/camera/capture_device_source.hpp"

#include "media/core/media_clock.hpp"

#include <opencv2/imgproc.hpp>

namespace velmar::vosk {
namespace {

struct Conversion {
    int type;
    int bytes_per_pixel;
    int code;
};

// By the negotiated format code: RGB32 and RGB24 come blue first.
Conversion conversion_of(std::uint32_t format) {
    // Every format code other than 0 and 1 is read as YUY2, two bytes per pixel.
    switch (format) {
    case 0: return {CV_8UC4, 4, cv::COLOR_BGRA2RGBA};
    case 1: return {CV_8UC3, 3, cv::COLOR_BGR2RGBA};
    default: return {CV_8UC2, 2, cv::COLOR_YUV2RGBA_YUY2};
    }
}

}  // namespace

CaptureVStream::CaptureVStream(hal::IVideoCaptureDevice* device) : device_(device) {
    device_->open(utils::ImgSize{800, 600});
    // Read after open, which settles the format, and before start, because on_picture needs it. It
    // is not written again, so the callback reads it without a lock.
    last_format_ = device_->frame_size();
    start_time_ = static_cast<std::int64_t>(media::MediaClock::now_us());
    device_->set_frame_callback(
        [this](const utils::ImgSize& size, const std::uint8_t* pixels, std::size_t pitch) { on_picture(size, pixels, pitch); });
    device_->start();
}

CaptureVStream::~CaptureVStream() { detach(); }

void CaptureVStream::detach() {
    std::lock_guard lock(device_mutex_);
    // A second call finds no device and does nothing, so the destructor may follow the source's
    // own detach. on_picture does not take this mutex, so a callback still running during stop is
    // not held up by it.
    if (!device_) return;
    device_->stop();
    device_ = nullptr;
}

void CaptureVStream::restart_clock() { start_time_ = static_cast<std::int64_t>(media::MediaClock::now_us()); }

utils::ImgSize CaptureVStream::image_size() const {
    std::lock_guard lock(device_mutex_);
    return device_ ? device_->frame_size().size : last_format_.size;
}

void CaptureVStream::on_picture(const utils::ImgSize& size, const std::uint8_t* pixels, std::size_t pitch) {
    // Taken before the conversion, so the time that takes does not count. With a start of
    // 5,000,000 and a now of 5,040,000 microseconds the frame is stamped 40,000.
    const std::int64_t now = static_cast<std::int64_t>(media::MediaClock::now_us());
    if (size.width == 0 || size.height == 0) return;
    const Conversion c = conversion_of(last_format_.format);
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    const std::size_t row = static_cast<std::size_t>(w) * c.bytes_per_pixel;
    // Rows as the buffer lays them out; a pitch too short for a row means packed rows.
    const std::size_t step = pitch >= row ? pitch : row;

    media::VideoFrame frame;
    frame.meta.timestamp = static_cast<std::uint64_t>(now - start_time_.load());
    frame.meta.format = utils::pixel::RGBA8;
    frame.payload = pool_.get_frame(utils::ImageMetaData(size, utils::pixel::RGBA8));
    utils::Image& image = *frame.payload;
    const cv::Mat source(h, w, c.type, const_cast<std::uint8_t*>(pixels), step);
    // Wraps the pooled image's own memory. Size and type match what cvtColor produces, so it
    // writes in place; with a mismatch OpenCV would allocate another buffer and leave the image
    // unfilled.
    cv::Mat target(h, w, CV_8UC4, image.data.data(), image.meta.row_step);
    cv::cvtColor(source, target, c.code);

    // The lock is taken only once the frame is converted, so a reader waits for a push and not for
    // a conversion.
    ring_.acquire();
    ring_.buffer.push_back(std::move(frame));  // a full ring lets its oldest frame go
    ring_.release();
}

media::VideoFrameResult CaptureVStream::next_frame() {
    ring_.acquire();
    if (ring_.buffer.empty()) {
        ring_.release();
        return {media::FrameStatus::unavailable, std::nullopt};
    }
    media::VideoFrame frame = std::move(ring_.buffer.front());
    ring_.buffer.pop_front();
    ring_.release();
    return {media::FrameStatus::ready, std::move(frame)};
}

// device_ is declared before stream_, so it is set when the stream borrows it. The loop starts in
// the body, when the members it uses, stop_ and wake_ among them, exist.
CaptureDevice::CaptureDevice(std::unique_ptr<hal::IVideoCaptureDevice> device)
    : device_(std::move(device)), stream_(std::make_shared<CaptureVStream>(device_.get())) {
    init_bg_process();
}

void CaptureDevice::init_bg_process() {
    read_task_ = std::async(std::launch::async, [this] { read_loop(); });
}

CaptureDevice::~CaptureDevice() {
    {
        // stop_ is atomic, yet it is set under the mutex: otherwise the notification could fall
        // between the loop's check and its sleep and be lost.
        std::lock_guard lock(wake_mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Stopping the device ends a read that waits for a camera that has stalled.
    stream_->detach();
    try {
        // Waits for the loop to end and rethrows what a read threw, which must not leave a
        // destructor.
        read_task_.get();
    } catch (...) {
        // a failed read only ends the loop
    }
    stream_.reset();
    device_.reset();
}

bool CaptureDevice::set_state(const media::MediaState& state) {
    {
        std::lock_guard lock(wake_mutex_);
        state_ = state;
    }
    stream_->restart_clock();
    wake_.notify_all();
    return true;
}

void CaptureDevice::read_loop() {
    while (!stop_) {
        // Checked between samples, so a pause takes effect once the current read returns.
        if (state_ == media::MediaState::running) {
            device_->read_sample();
            continue;
        }
        // Paused or stopped: wait for the next state change instead of spinning.
        std::unique_lock lock(wake_mutex_);
        wake_.wait(lock, [this] { return stop_ || state_ == media::MediaState::running; });
    }
}

}  // namespace velmar::vosk
