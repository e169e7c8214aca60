/*
 * Wraps each player or streamer the media manager makes in a named object, owned by a vector in
 * Impl, and gives the caller a shared handle that points at it without owning its memory. Creating
 * an object and releasing its last handle both change a vector and then call sync, which refills
 * the mix from the two vectors. No locks are taken, so creation and release have to stay on one
 * thread.
 */
#include "media/assets/media_engine.hpp"

#include "media/manager/media_manager.hpp"
#include "media/manager/play_stream_mix.hpp"

#include <algorithm>
#include <vector>

namespace velmar::vosk {

class MediaEngine::Impl {
public:
    using PlayerImpl = m_engine::ImplObj<media::IMediaPlayer, media::IMediaSource>;
    using StreamerImpl = m_engine::ImplObj<media::IMediaStreamer, media::IMediaSink>;

    explicit Impl(const MixFactory& make_mix) : mix(make_mix(&manager)) {}
    // The mix was built with a pointer to `manager`, so it goes while `manager` still lives. No
    // sync runs during this teardown.
    ~Impl() {
        streamers.clear();
        players.clear();
        mix.reset();
    }

    // `Obj` is the concrete wrapper the vector owns, `I` the interface the caller sees. The
    // deleter captures `objects` by reference, which holds because both vectors are members of
    // this heap-allocated Impl.
    template <class Obj, class I>
    std::shared_ptr<I> keep(std::vector<std::unique_ptr<Obj>>& objects, std::unique_ptr<Obj> object) {
        Obj* raw = object.get();
        objects.push_back(std::move(object));
        sync();
        return std::shared_ptr<I>(raw, [this, &objects](I* gone) {
            // The mix forgets the object before it is destroyed.
            std::unique_ptr<Obj> held;
            auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.get() == gone; });
            if (it == objects.end()) return;
            held = std::move(*it);
            objects.erase(it);
            sync();
        });
    }

    // Rebuilds the mix from nothing instead of patching it: with players a, b and c live,
    // releasing b resets the mix and adds a and c again, in creation order.
    void sync() {
        mix->reset();
        for (const auto& p : players) mix->add_player(p->name(), p->shared());
        for (const auto& s : streamers) mix->add_streamer(s->name(), s->shared());
    }

    // Declared before the mix so that it exists when `make_mix` receives its address.
    media::MediaManager manager;
    std::unique_ptr<IPlayStreamMix> mix;
    std::vector<std::unique_ptr<PlayerImpl>> players;
    std::vector<std::unique_ptr<StreamerImpl>> streamers;
};

MediaEngine::MediaEngine()
    : MediaEngine([](media::MediaManager* manager) { return std::make_unique<DefaultPlayStreamContext>(manager); }) {}

MediaEngine::MediaEngine(const MixFactory& make_mix) : impl_(std::make_unique<Impl>(make_mix)) {}

MediaEngine::~MediaEngine() = default;

std::shared_ptr<PlayerObj> MediaEngine::create_player(std::string_view name,
                                                      const std::shared_ptr<media::IMediaSource>& source) {
    auto player = impl_->manager.create_player(source);
    auto object = std::make_unique<Impl::PlayerImpl>(std::move(player), std::string(name), source);
    return impl_->keep<Impl::PlayerImpl, PlayerObj>(impl_->players, std::move(object));
}

std::shared_ptr<StreamerObj> MediaEngine::create_streamer(std::string_view name,
                                                          const std::shared_ptr<media::IMediaSink>& sink) {
    auto streamer = impl_->manager.create_streamer(sink);
    auto object = std::make_unique<Impl::StreamerImpl>(std::move(streamer), std::string(name), sink);
    return impl_->keep<Impl::StreamerImpl, StreamerObj>(impl_->streamers, std::move(object));
}

void MediaEngine::set_audio_playback(bool enabled) { impl_->mix->set_playback_enabled(enabled); }
bool MediaEngine::get_audio_playback() const { return impl_->mix->playback_enabled(); }

IPlayStreamMix& MediaEngine::mix() { return *impl_->mix; }
media::MediaManager& MediaEngine::manager() { return impl_->manager; }

}  // namespace velmar::vosk
