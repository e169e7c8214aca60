#pragma once
// Pixel-format conversion of decoded pictures through libswscale.
extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <vector>

namespace velmar::media {

class VideoScaler {
public:
    // Throws std::runtime_error "Sws Context is NULL".
    VideoScaler(std::uint64_t src_w, std::uint64_t src_h, std::uint64_t dst_w, std::uint64_t dst_h, int src_format,
                int dst_format);
    ~VideoScaler();
    VideoScaler(const VideoScaler&) = delete;
    VideoScaler& operator=(const VideoScaler&) = delete;

    // True when the whole target height was written.
    bool scale(const std::uint8_t* const src[], const int src_stride[], std::uint8_t* const dst[],
               const int dst_stride[]);

private:
    // Rows under this many bytes are written by the scaler in whole blocks of this size, past
    // the end of a tightly packed picture; such pictures go through a padded scratch picture.
    static constexpr int kScalerBlock = 64;

    SwsContext* context_;
    std::uint64_t src_w_, src_h_, dst_w_, dst_h_;
    int src_format_, dst_format_;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace velmar::media
