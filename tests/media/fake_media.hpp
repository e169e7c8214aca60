/*
 * Supplies both ends of a media pipeline without files or devices. A scripted source hands out
 * streams that turn a list of timestamps into frames, and a recording sink notes the kind, stream
 * index and timestamp of what is written to it, so a test can compare the two lists. State changes
 * on either end go into a StateLog. The stream positions, the written list and the state history
 * are each guarded by a mutex, since worker threads may use them while the test polls with
 * eventually().
 */
#pragma once
// A scripted media source and a recording media sink for player and streamer tests.
#include "media/core/audio_format.hpp"
#include "media/core/media_sink.hpp"
#include "media/core/media_source.hpp"
#include "utils/images/pixel_format.hpp"

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace velmar::test {

using namespace media;

// Polls `pred` every millisecond for at most `limit`.
template <class Pred>
bool eventually(Pred pred, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    // A steady clock keeps the deadline right when the system time is changed.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        // The time is looked at after a failed call, so `pred` runs at least once even with a
        // limit of zero. A call that blocks can overrun the limit, as it is not interrupted.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Builds a sample whose bytes all equal `fill`; the default of zero is silence for float samples.
inline ResourcePtr<AudioSample> audio_payload(const AudioParams& params, std::uint64_t samples, std::uint8_t fill = 0) {
    auto sample = std::make_unique<AudioSample>();
    sample->meta = AudioMetaData(params, samples);
    // The length is taken from the metadata, so buffer and metadata agree on the size.
    sample->data.assign(static_cast<std::size_t>(sample->meta.byte_size), fill);
    return make_default_clone_resource(std::move(sample));
}

// The states a source or sink was told, in order.
class StateLog {
public:
    bool record(MediaState state) {
        std::lock_guard lock(mutex_);
        states_.push_back(state);
        // Kept beside the list so that current() can answer without the lock, also before anything
        // was recorded. It is set after the push, so for a moment current() may lag behind the
        // history.
        state_ = state;
        return true;
    }
    MediaState current() const { return state_; }
    // Returns a copy, which the caller can go through while further states are being recorded.
    std::vector<MediaState> all() const {
        std::lock_guard lock(mutex_);
        return states_;
    }

private:
    std::atomic<MediaState> state_{MediaState::stopped};
    std::vector<MediaState> states_;
    mutable std::mutex mutex_;
};

// Frames with the given timestamps, then `ended` (or `unavailable` when `ends` is false).
class ScriptedVideoStream final : public IVideoStream {
public:
    // The timestamps are handed out as given, without sorting or checking, so a test can script
    // gaps, repeats or steps back.
    ScriptedVideoStream(std::vector<std::uint64_t> stamps, utils::ImgSize size, bool ends)
        : stamps_(std::move(stamps)), size_(size), ends_(ends) {}
    // The index is 0 wherever the stream sits in a source's list, so it does not tell two streams
    // of one source apart.
    std::int32_t index() const override { return 0; }
    VideoFrameResult next_frame() override {
        std::lock_guard lock(mutex_);
        // Past the last timestamp the position stays put, so asking again gives the same kind of
        // answer until set_ends changes it.
        if (next_ >= stamps_.size()) {
            if (!ends_) return {FrameStatus::unavailable, std::nullopt};
            // Counts how often the end was reported, which shows whether a reader keeps asking
            // after it.
            ++ends_reported_;
            return {FrameStatus::ended, std::nullopt};
        }
        auto image = std::make_unique<utils::Image>(size_, utils::pixel::RGBA8);
        // The first byte carries the frame's number, so pictures can be told apart. It wraps at
        // 256: frame 257 carries 1. The size must not be empty, or there is no byte to write to.
        image->data[0] = static_cast<std::uint8_t>(next_);
        VideoFrame frame{{stamps_[next_], utils::pixel::RGBA8}, make_default_clone_resource(std::move(image))};
        // Moves on after both the picture and the timestamp have used the old position.
        ++next_;
        return {FrameStatus::ready, std::move(frame)};
    }
    // Frames handed out so far; calls that found none left are not counted. With three timestamps
    // it stays at 3 however often next_frame is called.
    std::size_t taken() const {
        std::lock_guard lock(mutex_);
        return next_;
    }
    int reports_end() const {
        std::lock_guard lock(mutex_);
        return ends_reported_;
    }
    // Can be called while a reader is polling: a stream that answered `unavailable` then answers
    // `ended` from the next call on.
    void set_ends(bool ends) {
        std::lock_guard lock(mutex_);
        ends_ = ends;
    }
    // Read without the lock, which works because the timestamps do not change after construction.
    // It is the full length of the script, not what is left.
    std::optional<std::uint64_t> frame_count() const override { return stamps_.size(); }
    utils::ImgSize image_size() const override { return size_; }
    std::optional<std::uint64_t> duration() const override { return std::nullopt; }
    std::optional<FrameRate> frame_rate() const override { return std::nullopt; }

private:
    std::vector<std::uint64_t> stamps_;
    utils::ImgSize size_;
    bool ends_;
    int ends_reported_ = 0;
    std::size_t next_ = 0;
    mutable std::mutex mutex_;
};

// The audio counterpart of the scripted video stream. It has no waiting state: once the timestamps
// are used up, each call reports `ended`. Each frame holds the same number of silent samples,
// whatever the distance between the timestamps.
class ScriptedAudioStream final : public IAudioStream {
public:
    ScriptedAudioStream(AudioParams params, std::uint64_t samples, std::vector<std::uint64_t> stamps)
        : params_(params), samples_(samples), stamps_(std::move(stamps)) {}
    std::int32_t index() const override { return 0; }
    AudioFrameResult next_frame() override {
        std::lock_guard lock(mutex_);
        if (next_ >= stamps_.size()) return {FrameStatus::ended, std::nullopt};
        // The increment happens while the frame is built, so the frame gets the old position's
        // timestamp and the next call starts one further.
        AudioFrame frame{{stamps_[next_++], params_.format}, audio_payload(params_, samples_)};
        return {FrameStatus::ready, std::move(frame)};
    }
    std::size_t taken() {
        std::lock_guard lock(mutex_);
        return next_;
    }
    AudioFormat audio_format() const override { return params_.format; }
    std::uint64_t samples_per_frame() const override { return samples_; }
    std::uint64_t sample_rate() const override { return params_.sample_rate; }

private:
    AudioParams params_;
    std::uint64_t samples_;
    std::vector<std::uint64_t> stamps_;
    std::size_t next_ = 0;
    std::mutex mutex_;
};

// A source whose frames come from its streams alone; asking the source itself for a frame gives
// nothing.
class ScriptedSource final : public IMediaSource {
public:
    explicit ScriptedSource(SourceKinds kinds = {0}) : kinds_(std::move(kinds)) {}
    // Filled by the test, and not locked, so add the streams before another thread uses the
    // source. The counts follow the lists.
    std::vector<std::shared_ptr<ScriptedVideoStream>> video;
    std::vector<std::shared_ptr<ScriptedAudioStream>> audio;

    std::uint32_t video_stream_count() const override { return static_cast<std::uint32_t>(video.size()); }
    std::uint32_t audio_stream_count() const override { return static_cast<std::uint32_t>(audio.size()); }
    std::optional<VideoFrame> video_frame() override { return std::nullopt; }
    std::optional<AudioFrame> audio_frame() override { return std::nullopt; }
    SourceKinds kinds() const override { return kinds_; }
    bool set_state(const MediaState& state) override { return log_.record(state); }
    MediaState state() const override { return log_.current(); }
    std::vector<MediaState> states() const { return log_.all(); }
    // Shares the stream with the list, so the test can watch taken() on the same object that the
    // player reads from. An index past the end gives null.
    std::shared_ptr<IVideoStream> video_stream(std::uint32_t i) override { return i < video.size() ? video[i] : nullptr; }
    std::shared_ptr<IAudioStream> audio_stream(std::uint32_t i) override { return i < audio.size() ? audio[i] : nullptr; }

private:
    SourceKinds kinds_;
    StateLog log_;
};

// What reached a recording sink, in order: 'V' or 'A', the stream index and the timestamp.
struct Written {
    char kind;
    std::int32_t index;
    std::uint64_t timestamp;
};

// A sink that takes nothing: `video_streams` video streams, all empty.
class NullSink final : public IMediaSink {
public:
    // The count can be above zero while video_stream() still returns null, so a caller has to cope
    // with an announced stream that is not there.
    explicit NullSink(std::uint32_t video_streams = 0) : video_streams_(video_streams) {}
    std::uint32_t video_stream_count() const override { return video_streams_; }
    std::uint32_t audio_stream_count() const override { return 0; }
    std::shared_ptr<IVideoSinkStream> video_stream(std::uint32_t) override { return nullptr; }
    std::shared_ptr<IAudioSinkStream> audio_stream(std::uint32_t) override { return nullptr; }
    void update() override {}
    std::vector<std::int32_t> kinds() const override { return {}; }
    bool set_state(const MediaState&) override { return true; }
    MediaState state() const override { return MediaState::stopped; }

private:
    std::uint32_t video_streams_;
};

// Keeps one list for all its streams, so the order between video and audio writes can be checked
// as well. The streams point back to the sink without owning it: a stream kept by a caller must
// not be written to after the sink is destroyed.
class RecordingSink final : public IMediaSink {
public:
    class VideoStream final : public IVideoSinkStream {
    public:
        VideoStream(RecordingSink* sink, std::int32_t index) : sink_(sink), index_(index) {}
        std::int32_t index() const override { return index_; }
        // Notes the timestamp and leaves the frame itself untouched, so the payload stays with the
        // caller's object. The using declaration keeps the base's other forms of write visible,
        // which this override would otherwise hide.
        bool write(VideoFrame&& frame) override { return sink_->record('V', index_, frame.meta.timestamp); }
        using IVideoSinkStream::write;
        VideoInfo info() const override { return {}; }

    private:
        RecordingSink* sink_;
        std::int32_t index_;
    };
    class AudioStream final : public IAudioSinkStream {
    public:
        AudioStream(RecordingSink* sink, std::int32_t index, AudioInfo info)
            : sink_(sink), index_(index), info_(info) {}
        std::int32_t index() const override { return index_; }
        bool write(AudioFrame&& frame) override { return sink_->record('A', index_, frame.meta.timestamp); }
        using IAudioSinkStream::write;
        std::uint32_t samples_per_frame() const override { return 1024; }
        AudioInfo info() const override { return info_; }

    private:
        RecordingSink* sink_;
        std::int32_t index_;
        AudioInfo info_;
    };

    // Passing `this` before construction has finished works because the streams just store it.
    // Stream indexes count from 0 separately for video and audio, so 'V' 0 and 'A' 0 can both
    // occur.
    RecordingSink(std::uint32_t video, std::uint32_t audio, std::uint32_t audio_rate = 48000) {
        for (std::uint32_t i = 0; i < video; ++i) video_.push_back(std::make_shared<VideoStream>(this, i));
        AudioInfo info;
        info.sample_rate = audio_rate;
        info.format = StereoFloatPlanar;
        for (std::uint32_t i = 0; i < audio; ++i) audio_.push_back(std::make_shared<AudioStream>(this, i, info));
    }

    std::uint32_t video_stream_count() const override { return static_cast<std::uint32_t>(video_.size()); }
    std::uint32_t audio_stream_count() const override { return static_cast<std::uint32_t>(audio_.size()); }
    std::shared_ptr<IVideoSinkStream> video_stream(std::uint32_t i) override {
        return i < video_.size() ? video_[i] : nullptr;
    }
    std::shared_ptr<IAudioSinkStream> audio_stream(std::uint32_t i) override {
        return i < audio_.size() ? audio_[i] : nullptr;
    }
    void update() override {}
    std::vector<std::int32_t> kinds() const override { return {}; }
    bool set_state(const MediaState& state) override { return log_.record(state); }
    MediaState state() const override { return log_.current(); }

    // A copy taken under the lock, so it can be inspected while streams go on writing.
    std::vector<Written> written() const {
        std::lock_guard lock(mutex_);
        return written_;
    }
    std::vector<MediaState> states() const { return log_.all(); }

private:
    // Writes from several threads are listed in the order in which they get the lock, which need
    // not be timestamp order.
    bool record(char kind, std::int32_t index, std::uint64_t timestamp) {
        std::lock_guard lock(mutex_);
        written_.push_back({kind, index, timestamp});
        return true;
    }

    std::vector<std::shared_ptr<VideoStream>> video_;
    std::vector<std::shared_ptr<AudioStream>> audio_;
    StateLog log_;
    std::vector<Written> written_;
    mutable std::mutex mutex_;
};

}  // namespace velmar::test
