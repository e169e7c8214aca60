#pragma once
// Video and audio frames: a small metadata record plus a shared, pooled payload.
#include "media/core/audio_format.hpp"
#include "media/core/resource_ptr.hpp"
#include "utils/images/image.hpp"
#include "utils/images/pixel_format.hpp"

#include <cstdint>
#include <vector>

namespace velmar::media {

struct VideoFrameMetaData {
    std::uint64_t timestamp = 0;  // microseconds on the producing source's timeline
    utils::pixel::Format format{};
};

struct AudioFrameMetaData {
    std::uint64_t timestamp = 0;
    AudioFormat format;
};

template <class Storage>
struct AudioSampleT {
    Storage data;
    AudioMetaData meta;
};
using AudioSample = AudioSampleT<std::vector<std::uint8_t>>;

template <class Meta, class Payload>
struct Frame {
    Meta meta{};
    ResourcePtr<Payload> payload;

    // Copies the metadata and the payload's contents (an empty payload when it cannot be cloned).
    Frame deep_copy() const { return Frame{meta, payload.clone()}; }
};

using VideoFrame = Frame<VideoFrameMetaData, utils::Image>;
using AudioFrame = Frame<AudioFrameMetaData, AudioSample>;

}  // namespace velmar::media
