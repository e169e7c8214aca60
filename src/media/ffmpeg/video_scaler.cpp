#include "media/ffmpeg/video_scaler.hpp"

#include <stdexcept>

namespace velmar::media {

VideoScaler::VideoScaler(std::uint64_t src_w, std::uint64_t src_h, std::uint64_t dst_w, std::uint64_t dst_h,
                         int src_format, int dst_format)
    : src_w_(src_w), src_h_(src_h), dst_w_(dst_w), dst_h_(dst_h), src_format_(src_format), dst_format_(dst_format) {
    context_ = sws_getContext(static_cast<int>(src_w), static_cast<int>(src_h), static_cast<AVPixelFormat>(src_format),
                              static_cast<int>(dst_w), static_cast<int>(dst_h), static_cast<AVPixelFormat>(dst_format),
                              0, nullptr, nullptr, nullptr);
    if (context_ == nullptr) throw std::runtime_error("Sws Context is NULL");
}

VideoScaler::~VideoScaler() { sws_freeContext(context_); }

bool VideoScaler::scale(const std::uint8_t* const src[], const int src_stride[], std::uint8_t* const dst[],
                        const int dst_stride[]) const {
    const int height = sws_scale(context_, src, src_stride, 0, static_cast<int>(src_h_), dst, dst_stride);
    return height == static_cast<int>(dst_h_);
}

}  // namespace velmar::media
