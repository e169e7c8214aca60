#pragma once
// The file sink: one video stream and one stream per audio format, recorded into a new file at
// one path each time the sink starts, finalized when it stops.
#include "capture/file_sink/video_writer.hpp"
#include "media/core/media_sink.hpp"

#include <gsl/span>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string_view>
#include <vector>

namespace velmar::vosk::win {


// What the sink and its streams share: the current writer and the guard that keeps replacing it
// apart from writes. Streams may outlive the sink; they then find no writer.
struct WriterSlot {
    std::binary_semaphore guard{1};
    std::unique_ptr<VideoWriter> writer;

    // Runs `use` with the current writer (null while stopped) under the guard.
    template <class F>
    auto with_writer(F&& use) {
        guard.acquire();
        struct Release {
            std::binary_semaphore& g;
            ~Release() { g.release(); }
        } release{guard};
        return use(writer.get());
    }
};

class UrlSinkStream final : public media::IVideoSinkStream {
public:
    UrlSinkStream(media::VideoInfo info, std::shared_ptr<WriterSlot> slot);
    std::int32_t index() const override { return 0; }
    // Red and blue trade places on the way when the frame is in RGBA8; false without a file.
    bool write(media::VideoFrame&& frame) override;
    bool write(const media::VideoFrame& frame) override;
    media::VideoInfo info() const override { return info_; }

private:
    media::VideoInfo info_;
    std::shared_ptr<WriterSlot> slot_;
};

class ASinkStream final : public media::IAudioSinkStream {
public:
    ASinkStream(std::uint32_t index, media::AudioInfo info, std::shared_ptr<WriterSlot> slot);
    std::int32_t index() const override { return static_cast<std::int32_t>(index_); }
    // Takes 16-bit stereo interleaved or float stereo planar frames, else throws
    // std::invalid_argument "Audio Frame Format not supported". Always answers false.
    bool write(media::AudioFrame&& frame) override;
    bool write(const media::AudioFrame& frame) override;
    std::uint32_t samples_per_frame() const override { return 1024; }
    media::AudioInfo info() const override { return info_; }

private:
    std::uint32_t index_;
    media::AudioInfo info_;
    std::shared_ptr<WriterSlot> slot_;
    std::vector<std::uint8_t> pcm_;  // 16-bit frames widened to float, reused; only under the guard
};

class UrlSink final : public media::IMediaSink {
public:
    // Opens the next file and names it in `written`.
    using WriterFactory = std::function<std::unique_ptr<VideoWriter>(std::string& written)>;

    // Throws mf::HrError when the media layer cannot start.
    UrlSink(WriterFactory factory, const media::VideoInfo& video, const std::vector<media::AudioInfo>& audio);
    ~UrlSink() override;

    std::uint32_t video_stream_count() const override { return 1; }
    std::uint32_t audio_stream_count() const override { return static_cast<std::uint32_t>(audio_.size()); }
    std::shared_ptr<media::IVideoSinkStream> video_stream(std::uint32_t index) override;
    // Throws std::out_of_range past the last audio stream.
    std::shared_ptr<media::IAudioSinkStream> audio_stream(std::uint32_t index) override;
    void update() override {}
    std::vector<std::int32_t> kinds() const override { return {1}; }
    // Running opens a new file at the path; any other state finalizes the current one. An
    // exception from opening leaves the state as it was.
    bool set_state(const media::MediaState& state) override;
    media::MediaState state() const override;
    std::string written_url() const override;

private:
    WriterFactory factory_;
    std::shared_ptr<WriterSlot> slot_ = std::make_shared<WriterSlot>();
    std::shared_ptr<UrlSinkStream> video_;
    std::vector<std::shared_ptr<ASinkStream>> audio_;
    mutable std::mutex state_mutex_;
    int state_ = 1;
    std::string written_;  // the file of the current or last take; under state_mutex_
};

// Writes "Win File Sink" to standard output. Each start records RGBA8 video and float stereo
// planar audio (at most 160000 bits per second) into a new file at `path`, or at the first
// free numbered name beside it (free_recording_path) when a file is already there.
std::shared_ptr<UrlSink> create_file_sink(std::string_view path, const media::VideoInfo& video,
                                          const std::vector<media::AudioInfo>& audio);
std::shared_ptr<media::IMediaSink> make_file_sink(std::string_view path, const media::VideoInfo& video,
                                                  const std::vector<media::AudioInfo>& audio);

// `path` when nothing is there, else the first free "stem_N.ext" (N from 1) in its folder.
std::string free_recording_path(const std::string& path);

// 16-bit stereo interleaved bytes → float stereo planar (left plane, then right), sample / 32768.
void to_float_planar(gsl::span<const std::uint8_t> interleaved, std::vector<std::uint8_t>& out);

}  // namespace velmar::vosk::win
