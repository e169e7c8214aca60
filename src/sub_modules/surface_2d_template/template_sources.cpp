#include "sub_modules/surface_2d_template/template_sources.hpp"

#include "utils/images/pixel_format.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace velmar::interf_2D::impl {

namespace {

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

VStream::VStream() : start_ns_(steady_ns()) {}

void VStream::set_state(std::int32_t state) {
    switch (state) {
        case 0:
            start_ns_ = steady_ns();
            break;
        case 1:
            pause_ns_ = steady_ns();
            break;
        case 2:
            start_ns_ = steady_ns();
            break;
        default:
            return;
    }
    state_ = state;
}

media::VideoFrameResult VStream::next_frame() {
    static const utils::ImageMetaData meta({width, height}, utils::pixel::RGBA8);
    auto picture = pool_.get_frame(meta);
    // Every byte of the fill value is 0xFF, so a byte fill writes the same pixels.
    static_assert(fill_value == 0xFFFFFFFFu);
    std::memset(picture->data.data(), 0xFF, picture->data.size());

    std::int64_t elapsed = 0;
    switch (state_.load()) {
        case 0:
            elapsed = steady_ns() - start_ns_;
            break;
        case 1:
            elapsed = pause_ns_ - start_ns_;
            break;
        default:
            break;
    }
    const auto stamp = static_cast<std::uint64_t>(std::max<std::int64_t>(elapsed, 0) / 1000);
    return {media::FrameStatus::ready, media::VideoFrame{{stamp, utils::pixel::RGBA8}, std::move(picture)}};
}

bool FillMSourceTemplate::set_state(const media::MediaState& state) {
    stream_->set_state(static_cast<std::int32_t>(state));
    return true;
}

media::MediaState FillMSourceTemplate::state() const {
    switch (stream_->state()) {
        case 0:
            return media::MediaState::running;
        case 1:
            return media::MediaState::paused;
        default:
            return media::MediaState::stopped;
    }
}

}  // namespace velmar::interf_2D::impl
