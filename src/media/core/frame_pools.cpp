#include "media/core/frame_pools.hpp"

#include "utils/process/heap_settings.hpp"

namespace velmar::media {

bool same_pool_key(const utils::ImageMetaData& a, const utils::ImageMetaData& b) {
    return a.size == b.size && a.format == b.format && a.steps == b.steps;
}

namespace {

VideoBufferManager::Functions video_functions() {
    return {
        [](const utils::ImageMetaData& meta) { return std::make_unique<utils::Image>(meta.size, meta.format); },
        [](const utils::Image& image) { return image.data.size() < image.meta.row_step * image.meta.size.height; },
        [](const utils::ImageMetaData& a, const utils::ImageMetaData& b) { return same_pool_key(a, b); },
    };
}

AudioBufferManager::Functions audio_functions() {
    return {
        [](const AudioMetaData& request) {
            auto sample = std::make_unique<AudioSample>();
            sample->meta = AudioMetaData(request.params, request.samples);
            sample->data.assign(static_cast<std::size_t>(sample->meta.byte_size), 0);
            return sample;
        },
        [](const AudioSample& sample) { return sample.data.size() < sample.meta.byte_size; },
        [](const AudioMetaData& a, const AudioMetaData& b) { return same_pool_key(a, b); },
    };
}

}  // namespace

VideoFramePool::VideoFramePool() : impl_(VideoBufferManager::create(video_functions())) {}

ResourcePtr<utils::Image> VideoFramePool::get_frame(const utils::ImageMetaData& meta) {
    return impl_->get_frame(meta);
}

void VideoFramePool::release() {
    utils::return_freed_memory([this] { impl_->clear(); });
}

AudioFramePool::AudioFramePool() : impl_(AudioBufferManager::create(audio_functions())) {}

ResourcePtr<AudioSample> AudioFramePool::get_frame(const AudioMetaData& meta) { return impl_->get_frame(meta); }

}  // namespace velmar::media
