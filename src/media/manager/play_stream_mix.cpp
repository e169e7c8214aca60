#include "media/manager/play_stream_mix.hpp"

#include "media/audio/audio_mixer.hpp"
#include "media/audio/audio_play_device.hpp"
#include "media/audio/audio_splitter.hpp"
#include "media/core/media_logger.hpp"
#include "media/manager/media_manager.hpp"

#include <algorithm>

namespace velmar::vosk {

using namespace media;

namespace {

constexpr std::size_t graph_queue_frames = 8;
// A player's sound comes its read-ahead early (about 12 frames): room for that and some lateness.
constexpr std::size_t player_queue_frames = 32;
constexpr std::size_t streamer_queue_frames = 10;

}  // namespace

void AudioSink2::set_input(std::shared_ptr<AudioQueue> input) {
    input_ = std::move(input);
    register_(input_);  // an empty function is a bad call, as for any sink without its graph
}

AudioMixerWrap::AudioMixerWrap(MediaManager* manager)
    : manager_(manager),
      format_(working_audio_params()),
      mixer_queue_(std::make_shared<AudioQueue>(graph_queue_frames)),
      play_queue_(std::make_shared<AudioQueue>(graph_queue_frames)) {
    mixer_ = manager_->create_audio_mixer(mixer_queue_, format_);
    splitter_ = manager_->create_audio_splitter(mixer_queue_, format_);
    play_device_ = manager_->create_audio_play_device(format_);
    stream_tap_ = std::make_shared<AudioQueue>(graph_queue_frames);
    splitter_->add_output(play_queue_, format_);
    splitter_->add_output(stream_tap_, format_);
    play_device_->set_input(play_queue_);
    play_device_->resume();
}

AudioMixerWrap::~AudioMixerWrap() {
    sinks_.clear();
    stream_tap_.reset();
    play_device_.reset();
    splitter_.reset();
    mixer_.reset();
}

std::shared_ptr<IAudioSink> AudioMixerWrap::create_audio_sink() {
    auto sink = std::make_shared<AudioSink2>(
        [mixer = mixer_, format = format_](const std::shared_ptr<AudioQueue>& queue) { mixer->add_input(queue, format); });
    sinks_.push_back(sink);
    return sink;
}

void AudioMixerWrap::clear_sinks() {
    for (const auto& sink : sinks_)
        if (auto queue = sink->input()) mixer_->remove_input(queue);
    sinks_.clear();
}

void AudioMixerWrap::remove_sink(const std::shared_ptr<IAudioSink>& sink) {
    if (auto queue = sink->input()) mixer_->remove_input(queue);
    std::erase(sinks_, sink);
}

class DefaultPlayStreamContext::Impl {
public:
    struct StreamerEntry {
        std::shared_ptr<IMediaStreamer> streamer;
        std::optional<AudioParams> format;
        std::shared_ptr<AudioQueue> queue;
    };
    struct PlayerEntry {
        std::shared_ptr<IMediaPlayer> player;
        std::vector<std::shared_ptr<IAudioSink>> sinks;
    };

    explicit Impl(MediaManager* manager)
        : manager(manager), wrap(manager), stream_splitter(manager->create_audio_splitter(wrap.stream_tap(), wrap.format())) {}

    MediaManager* manager;
    // Recorders with one destination share a streamer name: each keeps an entry and a queue.
    std::multimap<std::string, StreamerEntry, std::less<>> streamers;
    std::map<std::string, PlayerEntry, std::less<>> players;
    AudioMixerWrap wrap;
    std::shared_ptr<AudioSplitter> stream_splitter;
    bool playback = true;
};

DefaultPlayStreamContext::DefaultPlayStreamContext(MediaManager* manager) : impl_(std::make_unique<Impl>(manager)) {}

DefaultPlayStreamContext::~DefaultPlayStreamContext() = default;

AudioMixerWrap& DefaultPlayStreamContext::wrap() { return impl_->wrap; }
AudioSplitter& DefaultPlayStreamContext::stream_splitter() { return *impl_->stream_splitter; }

std::shared_ptr<IMediaPlayer> DefaultPlayStreamContext::add_player(std::string_view name,
                                                                   std::shared_ptr<IMediaPlayer> player) {
    auto [it, fresh] = impl_->players.try_emplace(std::string(name), Impl::PlayerEntry{player, {}});
    auto& entry = it->second;
    for (unsigned i = 0; player && i < player->audio_source_count(); ++i) {
        IAudioSource* source = player->audio_source(i);
        if (!source->output()) source->set_output(std::make_shared<AudioQueue>(player_queue_frames));
        auto sink = impl_->wrap.create_audio_sink();
        sink->set_input(source->output());
        entry.sinks.push_back(std::move(sink));
    }
    return player;
}

std::shared_ptr<IMediaStreamer> DefaultPlayStreamContext::add_streamer(std::string_view name,
                                                                       std::shared_ptr<IMediaStreamer> streamer) {
    auto it = std::find_if(impl_->streamers.begin(), impl_->streamers.end(),
                           [&](const auto& named) { return named.second.streamer == streamer; });
    if (it == impl_->streamers.end()) it = impl_->streamers.emplace(std::string(name), Impl::StreamerEntry{streamer, {}, {}});
    auto& entry = it->second;
    if (streamer && streamer->audio_sink_count() >= 1) {
        streamer->set_audio_sink_enabled(0, true);
        const AudioInfo info = streamer->audio_stream_info(0);
        const AudioParams format(info.format, info.sample_rate);
        // The mix is not converted: a sink in another format is left unconnected.
        if (!(format == impl_->wrap.format())) {
            media_logger()->error("Streamer {} Audio Format Differs From The Mix", name);
            return streamer;
        }
        if (entry.queue) impl_->stream_splitter->remove_output(entry.queue);
        auto queue = std::make_shared<AudioQueue>(streamer_queue_frames);
        impl_->stream_splitter->add_output(queue, format);
        streamer->audio_sink(0)->set_input(queue);
        entry.format = format;
        entry.queue = std::move(queue);
    }
    return streamer;
}

void DefaultPlayStreamContext::remove_player(const std::shared_ptr<IMediaPlayer>& player) {
    for (auto it = impl_->players.begin(); it != impl_->players.end();) {
        if (it->second.player != player) {
            ++it;
            continue;
        }
        for (const auto& sink : it->second.sinks) impl_->wrap.remove_sink(sink);
        it = impl_->players.erase(it);
    }
}

void DefaultPlayStreamContext::remove_streamer(const std::shared_ptr<IMediaStreamer>& streamer) {
    for (auto it = impl_->streamers.begin(); it != impl_->streamers.end();) {
        if (it->second.streamer != streamer) {
            ++it;
            continue;
        }
        if (it->second.queue) impl_->stream_splitter->remove_output(it->second.queue);
        it = impl_->streamers.erase(it);
    }
}

void DefaultPlayStreamContext::reset() {
    impl_->wrap.clear_sinks();
    for (auto& [name, entry] : impl_->streamers)
        if (entry.queue) impl_->stream_splitter->remove_output(entry.queue);
    impl_->streamers.clear();
    impl_->players.clear();
}

bool DefaultPlayStreamContext::playback_enabled() const { return impl_->playback; }

void DefaultPlayStreamContext::set_playback_enabled(bool enabled) {
    if (enabled == impl_->playback) return;
    if (enabled)
        impl_->wrap.play_device().resume();
    else
        impl_->wrap.play_device().pause();
    impl_->playback = enabled;
}

}  // namespace velmar::vosk
