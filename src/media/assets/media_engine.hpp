#pragma once
// Makes every named player and streamer of the program and keeps the play-and-stream mix in step
// with the set of live ones. Main thread only.
#include "media/players/media_player.hpp"
#include "media/core/media_sink.hpp"
#include "media/core/media_source.hpp"
#include "media/streamers/media_streamer.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmar::media {
class MediaManager;
}

namespace velmar::vosk {

class IPlayStreamMix;

namespace m_engine {

template <class T, class M>
class IObj {
public:
    virtual ~IObj() = default;
    virtual std::string name() const = 0;
    virtual T* get() = 0;
    virtual const T* get() const = 0;
    virtual std::shared_ptr<T> shared() = 0;
    virtual std::shared_ptr<M> media() = 0;
};

template <class T, class M>
class ImplObj final : public IObj<T, M> {
public:
    ImplObj(std::shared_ptr<T> object, std::string name, std::shared_ptr<M> media)
        : object_(std::move(object)), name_(std::move(name)), media_(std::move(media)) {}
    std::string name() const override { return name_; }
    T* get() override { return object_.get(); }
    const T* get() const override { return object_.get(); }
    std::shared_ptr<T> shared() override { return object_; }
    std::shared_ptr<M> media() override { return media_; }

private:
    std::shared_ptr<T> object_;
    std::string name_;
    std::shared_ptr<M> media_;
};

}  // namespace m_engine

using PlayerObj = m_engine::IObj<media::IMediaPlayer, media::IMediaSource>;
using StreamerObj = m_engine::IObj<media::IMediaStreamer, media::IMediaSink>;

class MediaEngine {
public:
    // Starts the media manager's workers and opens the audio playback device (what opening it
    // throws propagates).
    MediaEngine();
    using MixFactory = std::function<std::unique_ptr<IPlayStreamMix>(media::MediaManager*)>;
    explicit MediaEngine(const MixFactory& make_mix);
    // Every handle must be gone by now: a handle's release reaches back into the engine.
    ~MediaEngine();
    MediaEngine(const MediaEngine&) = delete;
    MediaEngine& operator=(const MediaEngine&) = delete;

    // The object leaves the engine when the last copy of the handle goes. What the media manager
    // throws propagates with the engine unchanged.
    std::shared_ptr<PlayerObj> create_player(std::string_view name, const std::shared_ptr<media::IMediaSource>& source);
    std::shared_ptr<StreamerObj> create_streamer(std::string_view name, const std::shared_ptr<media::IMediaSink>& sink);

    void set_audio_playback(bool enabled);
    bool get_audio_playback() const;

    IPlayStreamMix& mix();
    media::MediaManager& manager();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmar::vosk
