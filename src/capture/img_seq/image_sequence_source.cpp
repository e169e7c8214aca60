#include "capture/img_seq/image_sequence_source.hpp"

#include "capture/img_seq/img_seq_logger.hpp"
#include "media/core/media_clock.hpp"

#include <cstring>

namespace velmar::img_seq {

FrameDisposer::FrameDisposer(const std::filesystem::path& path) : path_(path), source_(path) {
    group_ = source_.next();
    advance();
}

void FrameDisposer::advance() {
    if (!group_ || group_->empty()) return;
    auto [value, image] = group_->pop();
    value_ = value;
    image_ = std::move(image);
}

std::optional<media::VideoFrame> FrameDisposer::take_frame(media::VideoFramePool& pool) {
    std::lock_guard lock(mutex_);
    if (image_.meta.size.width == 0 || image_.meta.size.height == 0) return std::nullopt;
    media::VideoFrame frame;
    frame.payload = pool.get_frame(image_.meta);
    utils::Image& target = *frame.payload;
    if (target.data.size() == image_.data.size() && media::same_pool_key(target.meta, image_.meta)) {
        std::memcpy(target.data.data(), image_.data.data(), image_.data.size());
    } else {
        target = image_;
    }
    advance();
    return frame;
}

void FrameDisposer::next_group() {
    std::lock_guard lock(mutex_);
    group_ = source_.next();
}

utils::ImgSize FrameDisposer::image_size() const {
    std::lock_guard lock(mutex_);
    return image_.meta.size;
}

VStream::VStream(Factory factory) : factory_(std::move(factory)) { img_seq_logger()->debug("VStream Init"); }

VStream::~VStream() { img_seq_logger()->debug("VStream Destroy"); }

std::shared_ptr<FrameDisposer> VStream::disposer() const {
    std::lock_guard lock(disposer_mutex_);
    return disposer_;
}

void VStream::play() {
    auto fresh = factory_();
    {
        std::lock_guard lock(disposer_mutex_);
        disposer_ = std::move(fresh);
    }
    start_us_ = static_cast<std::int64_t>(media::MediaClock::now_us());
    img_seq_logger()->debug("VStream Play");
}

void VStream::stop() {
    std::shared_ptr<FrameDisposer> old;
    {
        std::lock_guard lock(disposer_mutex_);
        old = std::move(disposer_);
        disposer_.reset();
    }
    img_seq_logger()->debug("VStream Stop");
}

media::VideoFrameResult VStream::next_frame() {
    const auto current = disposer();
    if (!current) return {media::FrameStatus::unavailable, std::nullopt};
    auto frame = current->take_frame(pool_);
    if (!frame) return {media::FrameStatus::unavailable, std::nullopt};
    const auto now = static_cast<std::int64_t>(media::MediaClock::now_us());
    frame->meta.timestamp = static_cast<std::uint64_t>(now - start_us_.load());
    return {media::FrameStatus::ready, std::move(frame)};
}

utils::ImgSize VStream::image_size() const {
    const auto current = disposer();
    return current ? current->image_size() : utils::ImgSize{10, 10};
}

bool VStream::next_group() {
    const auto current = disposer();
    if (!current) return false;
    current->next_group();
    return true;
}

bool VStream::mouse_click(std::uint32_t, media::ScreenPoint) { return next_group(); }

bool VStream::key_press(input::Key_code key) { return key == input::Key_code::Right && next_group(); }

std::optional<media::VideoFrame> MSource::video_frame() {
    auto result = stream_->next_frame();
    return std::move(result.frame);
}

bool MSource::set_state(const media::MediaState& state) {
    if (state != state_) {
        if (state == media::MediaState::stopped) stream_->stop();
        else if (state == media::MediaState::running) stream_->play();
    }
    state_ = state;
    return true;
}

std::shared_ptr<media::IVideoStream> MSource::video_stream(std::uint32_t index) {
    return index == 0 ? stream_ : nullptr;
}

std::shared_ptr<MSource> make_image_sequence_source(const std::filesystem::path& path) {
    auto stream = std::make_shared<VStream>([path] { return std::make_shared<FrameDisposer>(path); });
    return std::make_shared<MSource>(std::move(stream));
}

}  // namespace velmar::img_seq
