#pragma once
// Per-component pools of video and audio frame buffers.
#include "media/core/buffer_manager.hpp"
#include "media/core/media_frame.hpp"
#include "utils/images/image_meta.hpp"

#include <memory>

namespace velmar::media {

using VideoBufferManager = BufferManager<utils::ImageMetaData, utils::Image>;
using AudioBufferManager = BufferManager<AudioMetaData, AudioSample>;

class VideoFramePool {
public:
    VideoFramePool();
    // A zero-filled new image or a reused one (with its old contents) of the request's size and
    // format, always with the default row steps.
    ResourcePtr<utils::Image> get_frame(const utils::ImageMetaData& meta);
    // Frees the idle images and hands the freed pages back to the system (frames still out are
    // freed when they come back).
    void release();
    VideoBufferManager& manager() { return *impl_; }

private:
    std::shared_ptr<VideoBufferManager> impl_;
};

class AudioFramePool {
public:
    AudioFramePool();
    ResourcePtr<AudioSample> get_frame(const AudioMetaData& meta);
    AudioBufferManager& manager() { return *impl_; }

private:
    std::shared_ptr<AudioBufferManager> impl_;
};

// Pool keys: size, format and every row step (the cached plane-0 step is not compared).
bool same_pool_key(const utils::ImageMetaData& a, const utils::ImageMetaData& b);

}  // namespace velmar::media
