#pragma once
// Plays one media source: fetches its frames a little ahead of the play clock, filters the video,
// and offers each stream as a per-stream object.
#include "media/core/frame_pools.hpp"
#include "media/players/frames_processor.hpp"
#include "media/players/media_player.hpp"
#include "media/players/player_streams.hpp"
#include "media/players/source_fetcher.hpp"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace velmar::media {

class MediaPlayerImpl final : public IMediaPlayer {
public:
    // Throws what the fetcher throws for a source whose audio cannot be converted.
    MediaPlayerImpl(std::shared_ptr<IMediaSource> source, TaskScheduler* scheduler);
    ~MediaPlayerImpl() override;

    std::weak_ptr<IMediaSource> media_source() const override { return fetcher_.media_source(); }
    std::size_t video_source_count() const override { return video_sources_.size(); }
    IVideoSource* video_source(unsigned index) override;
    std::size_t audio_source_count() const override { return audio_sources_.size(); }
    IAudioSource* audio_source(unsigned index) override;
    void reserved() override {}
    void play() override;
    void pause() override;
    void stop() override;
    bool is_playing() const override { return fetcher_.clock().is_running(); }
    bool is_paused() const override { return fetcher_.clock().is_paused(); }
    bool is_stopped() const override { return fetcher_.clock().is_stopped(); }

    void set_media_source(std::shared_ptr<IMediaSource> source);
    // The media manager's periodic step.
    void update();

    static constexpr std::int32_t end_of_stream_event = 3;

private:
    void on_output_push(bool is_video, unsigned index);

    FramesBuffer fetch_buffer_;
    FramesBuffer output_buffer_;
    TaskScheduler* scheduler_;
    SourceFetcher fetcher_;
    FramesProcessor processor_;
    std::vector<std::unique_ptr<VideoSource_impl>> video_sources_;
    std::vector<std::unique_ptr<AudioSource_Impl>> audio_sources_;
    std::deque<std::int32_t> events_;
    std::mutex events_mutex_;
    VideoFramePool blank_pool_;
    // Play, pause and stop come from the UI thread and, at the end of a stream, from update.
    std::mutex control_;
};

}  // namespace velmar::media
