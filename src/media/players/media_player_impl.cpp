/*
 * Joins a fetcher, a processor and two buffers into one player: fetched frames land in
 * fetch_buffer_, the processor works from there into output_buffer_, and the per-stream objects
 * take them out of that. update is the driving step: it ticks the fetcher while the clock runs and
 * asks the processor for video runs while it is paused. An end of stream found during a fetch pass
 * travels through events_ to update, which then calls stop. play, pause and stop hold control_ and
 * move the fetcher's clock and the streams' own clocks together.
 */
#include "media/players/media_player_impl.hpp"

#include "media/core/media_logger.hpp"
#include "utils/images/pixel_format.hpp"

#include <stdexcept>

namespace velmar::media {

namespace {

// Buffer sizes and fetch clock offset for one kind of source, with the line logged when the row is
// applied.
struct KindRow {
    std::uint32_t fetch_video, fetch_audio, output_video, output_audio;
    std::int64_t offset_us;
    const char* log;
};

constexpr KindRow live_row{3, 4, 3, 6, 0, "Media Source Live"};
// Larger queues than live and an offset of 100'000 us, a tenth of a second; live uses none. A
// source of neither kind leaves the sizes in place, in a new player the constructor's 3/4 and 3/5.
constexpr KindRow recorded_row{8, 12, 8, 12, 100'000, "Media Source Recorded"};

// The picture a stopped player ends on is opaque black: a surface draws fully transparent texels as
// holes, so a transparent end picture would take the whole surface out of the scene. A pooled
// buffer may hold what a consumer's filters made of it last time, so it is painted every time.
void paint_opaque_black(utils::Image& image) {
    auto& bytes = image.data;
    // Testing i + 3 keeps the last step inside the buffer and copes with an empty one, where size
    // minus 3 would wrap. With 10 bytes the pixels at 0 and 4 are painted and the last two bytes
    // stay as they are.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        bytes[i] = bytes[i + 1] = bytes[i + 2] = 0;
        bytes[i + 3] = 255;
    }
}

}  // namespace

MediaPlayerImpl::MediaPlayerImpl(std::shared_ptr<IMediaSource> source, TaskScheduler* scheduler)
    : fetch_buffer_(3, 4),
      output_buffer_(3, 5),
      scheduler_(scheduler),
      fetcher_(&fetch_buffer_, scheduler),
      processor_(scheduler, &fetch_buffer_, &output_buffer_) {
    set_media_source(std::move(source));
}

MediaPlayerImpl::~MediaPlayerImpl() {
    if (!is_stopped()) {
        stop();
        processor_.chain().clear_filters();
    }
    // No fetch pass or processing run may outlive the stream objects it reaches.
    fetcher_.shutdown();
    processor_.wait_idle();
    // The handler reaches audio_sources_, which is destroyed before the buffer because it is
    // declared after it.
    output_buffer_.set_on_push({});
}

void MediaPlayerImpl::set_media_source(std::shared_ptr<IMediaSource> source) {
    if (source) {
        const SourceKinds kinds = source->kinds();
        const KindRow* row = nullptr;
        // Live is tested first, so a source that reports both kinds gets the live row.
        if (kinds.count(static_cast<std::int32_t>(SourceKind::live)) != 0)
            row = &live_row;
        else if (kinds.count(static_cast<std::int32_t>(SourceKind::recorded)) != 0)
            row = &recorded_row;
        if (row != nullptr) {
            fetch_buffer_.reset_video(row->fetch_video);
            fetch_buffer_.reset_audio(row->fetch_audio);
            output_buffer_.reset_video(row->output_video);
            output_buffer_.reset_audio(row->output_audio);
            fetcher_.clock().set_offset(row->offset_us);
            media_logger()->info(row->log);
        }
    }
    // The push handler indexes audio_sources_, so it is taken out before the lists are emptied and
    // set again once they are filled.
    output_buffer_.set_on_push({});
    processor_.restart_order();
    video_sources_.clear();
    audio_sources_.clear();
    fetcher_.set_source(source);
    const std::uint32_t video = source ? source->video_stream_count() : 0;
    for (std::uint32_t i = 0; i < video; ++i)
        video_sources_.push_back(std::make_unique<VideoSource_impl>(i, &processor_, &fetcher_, &output_buffer_));
    media_logger()->debug("Media Sources VStreams {}", video_sources_.size());
    const std::uint32_t audio = source ? source->audio_stream_count() : 0;
    for (std::uint32_t i = 0; i < audio; ++i)
        audio_sources_.push_back(std::make_unique<AudioSource_Impl>(i, &processor_, &fetcher_, &output_buffer_));
    media_logger()->debug("Media Sources AStreams {}", audio_sources_.size());
    output_buffer_.set_on_push([this](bool is_video, unsigned index) { on_output_push(is_video, index); });
    // Runs inside a fetch pass, so it only queues the event. Calling stop from here would wait for
    // the very pass it is called from.
    fetcher_.set_end_of_stream_handler([this] {
        media_logger()->info("Source Fetcher EOF");
        std::lock_guard lock(events_mutex_);
        events_.push_back(end_of_stream_event);
    });
}

void MediaPlayerImpl::on_output_push(bool is_video, unsigned index) {
    // Only audio is moved on by a push; video waits in the buffer until its consumer asks for the
    // current frame.
    if (is_video || index >= audio_sources_.size()) return;
    audio_sources_[index]->forwarder().forward();
}

IVideoSource* MediaPlayerImpl::video_source(unsigned index) {
    if (index >= video_sources_.size()) throw std::out_of_range("Video Source Index out of Range");
    return video_sources_[index].get();
}

IAudioSource* MediaPlayerImpl::audio_source(unsigned index) {
    if (index >= audio_sources_.size()) throw std::out_of_range("Audio Source Index out of Range");
    return audio_sources_[index].get();
}

void MediaPlayerImpl::play() {
    std::lock_guard lock(control_);
    fetcher_.play();
    for (auto& source : video_sources_) source->reader().clock().start();
    for (auto& source : audio_sources_) source->forwarder().clock().start();
    media_logger()->debug("Media Player Impl Play");
}

void MediaPlayerImpl::pause() {
    std::lock_guard lock(control_);
    fetcher_.pause();
    for (auto& source : video_sources_) source->reader().clock().pause();
    for (auto& source : audio_sources_) source->forwarder().clock().pause();
    media_logger()->debug("Media Player Impl Pause");
}

void MediaPlayerImpl::stop() {
    std::lock_guard lock(control_);
    fetcher_.stop();
    processor_.restart_order();
    {
        // The pass that reported the end has finished; an end left over must not stop the
        // next play.
        std::lock_guard events(events_mutex_);
        events_.clear();
    }
    for (std::uint32_t i = 0; i < video_sources_.size(); ++i) {
        auto& source = *video_sources_[i];
        const utils::ImageMetaData meta(source.image_size(), utils::pixel::RGBA8);
        VideoFrame blank{VideoFrameMetaData{0, utils::pixel::RGBA8}, blank_pool_.get_frame(meta)};
        if (blank.payload) paint_opaque_black(*blank.payload);
        // Stopped before the push: a reader whose clock does not run hands out the oldest frame at
        // once, so the closing picture is not held back by its timestamp.
        source.reader().clock().stop();
        output_buffer_.push_video(std::move(blank), i);  // consumers end on it
    }
    for (auto& source : audio_sources_) source->forwarder().clock().stop();
    media_logger()->debug("Media Player Impl Stop");
}

void MediaPlayerImpl::update() {
    if (fetcher_.clock().is_running()) {
        fetcher_.tick();
    } else if (fetcher_.clock().is_paused()) {
        for (unsigned i = 0; i < video_sources_.size(); ++i) processor_.schedule_video_frame(i);
    }
    for (;;) {
        std::int32_t event = 0;
        {
            // Held only while one event is taken: stop locks events_mutex_ again to clear the
            // queue, which would deadlock if it were still held here. That clearing also means two
            // streams ending together, with two events queued, lead to one stop.
            std::lock_guard lock(events_mutex_);
            if (events_.empty()) break;
            event = events_.front();
            events_.pop_front();
        }
        if (event == end_of_stream_event) stop();
    }
}

}  // namespace velmar::media
