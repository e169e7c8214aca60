/*
 * Takes finished frames out of the player's output buffer, one stream at a time and by that
 * stream's own clock. Video leaves one frame per request, while forward drains the due audio into
 * the consumer's queue in one go. Picture size is asked of the source through the fetcher, as the
 * stream objects keep no copy.
 */
#include "media/players/player_streams.hpp"

#include "media/players/source_fetcher.hpp"

#include "utils/images/pixel_format.hpp"

#include <stdexcept>

namespace velmar::media {

std::optional<VideoFrame> VideoFrameReader::current_frame() {
    if (clock_.is_running()) return output_->pop_video_before(index_, clock_.elapsed());
    return output_->pop_video_before(index_);
}

void AudioFrameForwarder::set_target(std::shared_ptr<AudioQueue> target) {
    std::lock_guard lock(target_mutex_);
    target_ = std::move(target);
}

std::shared_ptr<AudioQueue> AudioFrameForwarder::target() const {
    std::lock_guard lock(target_mutex_);
    return target_;
}

bool AudioFrameForwarder::forward() {
    // Works on its own shared pointer with the lock released, so a target replaced meanwhile lives
    // until this call ends and set_target need not wait for the appends.
    auto target = this->target();
    if (!target) return false;
    bool appended = false;
    // Read once, so one rule holds for the whole drain. With 1'000'000 us elapsed, the limit is
    // 1'250'000.
    const bool running = clock_.is_running();
    for (;;) {
        // Read ahead of the clock, so forwarded ahead of it: the device's queue holds the lead.
        auto frame = running ? output_->pop_audio_before(index_, clock_.elapsed() + audio_read_ahead_us)
                             : output_->pop_audio_before(index_);
        if (!frame) break;
        if (!frame->payload) continue;
        append_frame(*target, std::move(*frame));
        appended = true;
    }
    return appended;
}

std::vector<const IVideoSource::IFilter*> VideoSource_impl::filter_list() const {
    const auto list = processor_->chain().list();
    return {list.begin(), list.end()};
}

utils::ImgSize VideoSource_impl::image_size() const {
    auto source = fetcher_->media_source();
    auto stream = source ? source->video_stream(index_) : nullptr;
    return stream ? stream->image_size() : utils::ImgSize{};
}

utils::pixel::Format VideoSource_impl::pixel_format() const { return utils::pixel::RGBA8; }

VideoFrameResult VideoSource_impl::next_frame() { throw std::invalid_argument("Don't User Next Frame, Its Removed"); }

std::optional<AudioFrame> AudioSource_Impl::silent_frame() const {
    auto sample = std::make_unique<AudioSample>();
    sample->meta = AudioMetaData(AudioParams(StereoFloatPlanar, 44100), working_frame_samples);
    // Zero bytes read as 0.0 in each float sample, which is silence.
    sample->data.assign(static_cast<std::size_t>(sample->meta.byte_size), 0);
    return AudioFrame{{0, StereoFloatPlanar}, make_default_clone_resource(std::move(sample))};
}

}  // namespace velmar::media
