#pragma once
// Value types shared by media sources, streams and sinks.
#include "media/core/media_frame.hpp"
#include "utils/images/image_meta.hpp"
#include "utils/images/pixel_format.hpp"

#include <cstdint>
#include <optional>
#include <set>

namespace velmar::media {

enum class FrameStatus : std::int32_t { ready = 0, ended = 1, unavailable = 2 };

template <class FrameT>
struct FrameResult {
    FrameStatus status = FrameStatus::unavailable;
    std::optional<FrameT> frame;  // present exactly when ready
};
using VideoFrameResult = FrameResult<VideoFrame>;
using AudioFrameResult = FrameResult<AudioFrame>;

// Passed by const reference to set_state.
enum class MediaState : std::int32_t { running = 0, paused = 1, stopped = 2 };

enum class SourceKind : std::int32_t { live = 0, recorded = 1 };
using SourceKinds = std::set<std::int32_t>;

struct FrameRate {
    std::int32_t num = 0;
    std::int32_t den = 0;
};

struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct VideoInfo {
    std::uint32_t bit_rate = 0;
    std::uint32_t gop = 0;
    std::uint32_t time_base_num = 0;
    std::uint32_t time_base_den = 0;
    utils::ImgSize dimension{};
    utils::pixel::Format format{};
};

struct AudioInfo {
    std::uint32_t bit_rate = 0;
    std::uint32_t time_base_num = 0;
    std::uint32_t time_base_den = 0;
    std::uint32_t sample_rate = 0;
    AudioFormat format;
};

}  // namespace velmar::media
