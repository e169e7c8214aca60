#pragma once
// A microphone as a live media source with one audio stream, and the creator that makes one from
// a chosen capture device or from {"Device_Index","Device_Name"}.
#include "media/audio/audio_record_device.hpp"
#include "media/core/creator.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

namespace velmar::vosk {

class AudioStream final : public media::IAudioStream {
public:
    // The stream's queue of four frames becomes the device's output.
    AudioStream(const media::AudioParams& params, std::shared_ptr<media::AudioRecordDevice> device);
    ~AudioStream() override;

    std::int32_t index() const override { return 0; }
    // Moves what was captured into the queue, then hands out the oldest frame; never waits.
    media::AudioFrameResult next_frame() override;
    media::AudioFormat audio_format() const override { return params_.format; }
    // The chunk size the device was opened with, known without waiting for audio.
    std::uint64_t samples_per_frame() const override { return device_->chunk_samples(); }
    std::uint64_t sample_rate() const override { return params_.sample_rate; }

private:
    media::AudioParams params_;
    std::shared_ptr<media::AudioRecordDevice> device_;
    std::shared_ptr<media::AudioQueue> queue_ = std::make_shared<media::AudioQueue>(4);
};

class AudioSourceRecord final : public media::IMediaSource {
public:
    // Opens the device, paused and with its clock stopped; throws what the device throws.
    AudioSourceRecord(const media::AudioParams& format, std::string_view device_name);
    ~AudioSourceRecord() override;

    std::uint32_t video_stream_count() const override { return 0; }
    std::uint32_t audio_stream_count() const override { return 1; }
    std::optional<media::VideoFrame> video_frame() override { return std::nullopt; }
    std::optional<media::AudioFrame> audio_frame() override { return std::nullopt; }
    media::SourceKinds kinds() const override { return {static_cast<std::int32_t>(media::SourceKind::live)}; }
    bool set_state(const media::MediaState& state) override;
    media::MediaState state() const override;
    std::shared_ptr<media::IVideoStream> video_stream(std::uint32_t) override { return nullptr; }
    std::shared_ptr<media::IAudioStream> audio_stream(std::uint32_t) override { return stream_; }

private:
    std::shared_ptr<media::AudioRecordDevice> device_;
    std::shared_ptr<AudioStream> stream_;
};

class AudioMicSource final : public SourceCreator {
public:
    std::string name() override { return "Audio Mic Source"; }
    // Opens whatever device now stands at the saved "Device_Index"; JSON and range errors propagate.
    Result create(std::string_view config, std::string_view name, const PropertyMap& properties) override;
    Result query_create(const std::shared_ptr<source_creator::IQuery>& query) override;
    bool owns_config(std::string_view config) override;
};

}  // namespace velmar::vosk
