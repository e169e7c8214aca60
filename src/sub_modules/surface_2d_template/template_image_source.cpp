#include "sub_modules/surface_2d_template/template_image_source.hpp"

#include <utility>

namespace velmar::vosk {

namespace {

std::int32_t divisor_for(std::chrono::steady_clock::duration took) {
    using std::chrono::milliseconds;
    if (took > milliseconds(30)) return 4;
    if (took > milliseconds(20)) return 3;
    if (took > milliseconds(5)) return 2;
    return 1;
}

}  // namespace

IImageSource::IImageSource(I2DSourceTemplate* const* template_slot, std::function<bool()> binder, Clock clock)
    : template_slot_(template_slot), binder_(std::move(binder)), clock_(std::move(clock)) {}

std::optional<media::VideoFrame> IImageSource::get_v_frame() {
    const auto c = counter_++;
    if (c % static_cast<std::uint32_t>(divisor_) != 0) return std::nullopt;
    auto* source = *template_slot_;
    if (!source) return std::nullopt;
    if (--countdown_ == 0) {
        countdown_ = 5;
        const auto start = clock_();
        auto frame = source->video_frame();
        divisor_ = divisor_for(clock_() - start);
        return frame;
    }
    return source->video_frame();
}

const utils::Image* IImageSource::next_image() {
    auto frame = get_v_frame();
    if (!frame || !frame->payload) return nullptr;
    if (!bound_) bound_ = binder_ && binder_();
    size_ = frame->payload->meta.size;
    // Row 0 of the texture is sampled at the top of a surface (v = 0), as the frame's row 0 is its
    // top: the frame goes up as it is, without a copy.
    picture_ = std::move(frame->payload);  // the one before goes back to its pool
    return picture_.get();
}

}  // namespace velmar::vosk
