/*
 * Captures a microphone through a device, a small queue and one stream. The record opens the
 * device, and the stream makes its queue the device's output; next_frame pulls captured audio into
 * that queue and takes the oldest frame out. State changes and state queries go straight to the
 * device. The creator builds a record from the user's choice or from saved JSON.
 */
#include "media/creators/audio_mic_source.hpp"

#include "media/audio/sdl_system.hpp"

#include <nlohmann/json.hpp>

namespace velmar::vosk {

namespace {

std::shared_ptr<AudioSourceRecord> open_mic(const std::string& device) {
    return std::make_shared<AudioSourceRecord>(media::working_audio_params(), device);
}

}  // namespace

AudioStream::AudioStream(const media::AudioParams& params, std::shared_ptr<media::AudioRecordDevice> device)
    : params_(params), device_(std::move(device)) {
    device_->set_output(queue_);
}

AudioStream::~AudioStream() {
    // The record shares the device, which may outlive this stream, so the device is detached
    // before the queue is let go.
    device_->set_output(nullptr);
    queue_.reset();
    device_.reset();
}

media::AudioFrameResult AudioStream::next_frame() {
    device_->pull();
    if (auto frame = media::take_oldest(*queue_)) return {media::FrameStatus::ready, std::move(frame)};
    return {media::FrameStatus::unavailable, std::nullopt};
}

// device_ is declared before stream_ and so is built first; the stream's constructor already uses
// it.
AudioSourceRecord::AudioSourceRecord(const media::AudioParams& format, std::string_view device_name)
    : device_(std::make_shared<media::AudioRecordDevice>(format, device_name)),
      stream_(std::make_shared<AudioStream>(format, device_)) {}

AudioSourceRecord::~AudioSourceRecord() {
    // A caller still holding the stream from audio_stream keeps the device object alive through
    // the stream's own pointer.
    stream_.reset();
    device_.reset();
}

bool AudioSourceRecord::set_state(const media::MediaState& state) {
    switch (state) {
        case media::MediaState::running: device_->play(); return true;
        case media::MediaState::paused: device_->pause(); return true;
        case media::MediaState::stopped: device_->stop(); return true;
    }
    return false;
}

media::MediaState AudioSourceRecord::state() const {
    if (device_->is_running()) return media::MediaState::running;
    if (device_->is_paused()) return media::MediaState::paused;
    return media::MediaState::stopped;
}

SourceResult AudioMicSource::query_create(const std::shared_ptr<source_creator::IQuery>& query) {
    const auto devices = media::list_audio_capture_devices();
    const auto choice = query->ask_choice(devices);
    if (!choice) return Result::fail("No Audio Device Found");
    const std::string& device = devices.at(*choice);
    // Both keys are needed: owns_config recognises a text only when it holds the two, although
    // create reads just the index.
    const std::string config = nlohmann::json{{"Device_Index", *choice}, {"Device_Name", device}}.dump();
    PropertyMap properties{{"Device_Name", property::Text{device}}};
    return succeed(MSourceType{open_mic(device), device, config, false, std::move(properties)});
}

SourceResult AudioMicSource::create(std::string_view config, std::string_view name, const PropertyMap& properties) {
    const auto index = nlohmann::json::parse(config).at("Device_Index").get<std::size_t>();
    const auto devices = media::list_audio_capture_devices();
    const std::string& device = devices.at(index);
    return succeed(MSourceType{open_mic(device), std::string(name), std::string(config), false, properties});
}

bool AudioMicSource::owns_config(std::string_view config) {
    // With exceptions turned off, text that is not JSON parses to a discarded value that is no
    // object. Another creator's "File Media Source" text is thus answered with false instead of a
    // throw.
    const auto json = nlohmann::json::parse(config, nullptr, false);
    return json.is_object() && json.contains("Device_Name") && json.contains("Device_Index");
}

}  // namespace velmar::vosk
