/*
 * Converts pictures from one fixed size and pixel format to another through a single libswscale
 * context. Planes with wide enough rows are written directly; if any is narrower than the scaler's
 * block, the whole picture goes through padded rows in scratch memory and is copied back. That
 * memory is kept between calls, so one scaler must not be used by two threads at once.
 */
#include "media/ffmpeg/video_scaler.hpp"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstring>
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
                        const int dst_stride[]) {
    // One narrow plane is enough: a 4:2:0 picture with rows of 100 bytes has chroma rows of 50, so
    // it takes the padded way.
    bool narrow = false;
    for (int k = 0; k < 4; ++k) narrow = narrow || (dst[k] != nullptr && dst_stride[k] < kScalerBlock);
    if (!narrow) {
        const int height = sws_scale(context_, src, src_stride, 0, static_cast<int>(src_h_), dst, dst_stride);
        return height == static_cast<int>(dst_h_);
    }
    // A few pixels wide: scale into rows padded to the scaler's block, then copy the rows over.
    const auto format = static_cast<AVPixelFormat>(dst_format_);
    std::uint8_t* padded[4] = {};
    int padded_stride[4] = {};
    for (int k = 0; k < 4; ++k) padded_stride[k] = dst[k] != nullptr ? std::max(dst_stride[k], kScalerBlock) : 0;
    std::size_t plane_size[4] = {};
    ptrdiff_t linesizes[4] = {padded_stride[0], padded_stride[1], padded_stride[2], padded_stride[3]};
    // Sizes follow each plane's own row count: at height 100, a 4:2:0 chroma plane with a stride
    // of 64 takes 64 * 50 = 3200 bytes.
    if (av_image_fill_plane_sizes(plane_size, format, static_cast<int>(dst_h_), linesizes) < 0) return false;
    // One spare block leaves room for a write past the last row.
    std::size_t total = kScalerBlock;
    for (std::size_t size : plane_size) total += size;
    scratch_.resize(total);
    std::uint8_t* next = scratch_.data();
    for (int k = 0; k < 4; ++k) {
        if (dst[k] == nullptr) continue;
        padded[k] = next;
        next += plane_size[k];
    }
    const int height = sws_scale(context_, src, src_stride, 0, static_cast<int>(src_h_), padded, padded_stride);
    for (int k = 0; k < 4; ++k) {
        if (dst[k] == nullptr || padded_stride[k] == 0) continue;
        // Recovers the plane's row count from its size: 3200 / 64 = 50.
        const std::size_t rows = plane_size[k] / static_cast<std::size_t>(padded_stride[k]);
        for (std::size_t y = 0; y < rows; ++y)
            std::memcpy(dst[k] + y * dst_stride[k], padded[k] + y * padded_stride[k], static_cast<std::size_t>(dst_stride[k]));
    }
    return height == static_cast<int>(dst_h_);
}

}  // namespace velmar::media
