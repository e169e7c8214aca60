/*
 * Creates players, streamers and audio nodes and keeps them running from one periodic tick on a
 * shared thread pool. The factories put each new object on a pending list, and the next tick moves
 * it to the working list it walks. Players and streamers are updated directly and held weakly,
 * while audio nodes are driven through schedulers that the registry owns. Destruction first stops
 * the ticks, then releases the registries, and the pool goes last.
 */
#include "media/manager/media_manager.hpp"

#include "media/audio/audio_mixer.hpp"
#include "media/audio/audio_play_device.hpp"
#include "media/audio/audio_splitter.hpp"
#include "media/ffmpeg/av_log_bridge.hpp"
#include "media/players/media_player_impl.hpp"
#include "media/streamers/media_streamer_impl.hpp"
#include "media/core/remove_task_scheduler.hpp"
#include "media/core/task_scheduler.hpp"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace velmar::media {

namespace {

constexpr std::size_t pool_threads = 2;
// 5 ms, or 200 ticks a second; a new object may wait that long before its first turn.
constexpr std::int64_t tick_period_ns = 5'000'000;

// A working list the tick walks and a pending list the factories fill from any thread.
template <class Entry>
struct Registry {
    // Touched only inside a tick, under tick_mutex, so it needs no lock of its own.
    std::vector<Entry> working;
    std::deque<Entry> pending;
    std::mutex pending_mutex;

    // Takes only the pending lock, so a factory call does not wait for the updates of a running
    // tick.
    void add(Entry entry) {
        std::lock_guard lock(pending_mutex);
        pending.push_back(std::move(entry));
    }
    // The lock covers just the move. Updates run after it is released, so an object may create
    // others from its own update without blocking on this mutex.
    void take_pending() {
        std::lock_guard lock(pending_mutex);
        for (auto& entry : pending) working.push_back(std::move(entry));
        pending.clear();
    }
};

template <class T>
void update_live(Registry<std::weak_ptr<T>>& registry) {
    registry.take_pending();
    bool dead = false;
    for (auto& entry : registry.working) {
        // The locked pointer keeps the object alive through its update. If the last outside owner
        // lets go meanwhile, the object is destroyed here, on the tick's thread.
        if (auto alive = entry.lock())
            alive->update();
        else
            dead = true;
    }
    // The list is swept only when a dead entry was seen, which spares most ticks a second walk.
    if (dead) std::erase_if(registry.working, [](const std::weak_ptr<T>& entry) { return entry.expired(); });
}

template <class S>
void schedule_nodes(Registry<std::unique_ptr<S>>& registry) {
    registry.take_pending();
    bool removable = false;
    for (auto& scheduler : registry.working) {
        scheduler->schedule_tasks();
        // Asked after scheduling, so a node gets its turn in this tick before its scheduler can be
        // erased.
        removable = removable || scheduler->removable();
    }
    if (removable) std::erase_if(registry.working, [](const std::unique_ptr<S>& s) { return s->removable(); });
}

}  // namespace

class MediaManager::Impl {
public:
    template <class T>
    struct ProcessU {
        // These two adapters give the generic scheduler its work step and its test for skipping
        // one, so the node classes need only process() and skip_process().
        void operator()(T& node) const { node.process(); }
    };
    template <class T>
    struct SkipProcessU {
        bool operator()(const T& node) const { return node.skip_process(); }
    };
    template <class T>
    using NodeScheduler = IRemoveTaskScheduler<T, ProcessU<T>, SkipProcessU<T>>;

    explicit Impl(std::size_t threads) : scheduler(threads) {
        // Started in the constructor's body, when all members exist: the first tick may run on a
        // pool thread before this constructor returns.
        scheduler.schedule_periodic([this] { tick(); }, tick_period_ns);
    }

    ~Impl() {
        // No tick may touch a registry being destroyed: the ticks end here; then the members go
        // in reverse order, the nodes' schedulers waiting for their own steps while the pool
        // still runs them, the pool last.
        std::lock_guard lock(tick_mutex);
        stopping = true;
    }

    void tick() {
        // Keeps two ticks from walking the working lists at once, and makes the destructor wait
        // for a tick in progress.
        std::lock_guard lock(tick_mutex);
        if (stopping) return;
        update_live(players);
        update_live(streamers);
        schedule_nodes(mixers);
        schedule_nodes(splitters);
        schedule_nodes(play_devices);
    }

    template <class T>
    std::shared_ptr<T> add_node(std::shared_ptr<T> node, Registry<std::unique_ptr<NodeScheduler<T>>>& registry) {
        // The node's scheduler is owned by the registry and the node itself is returned to the
        // caller; work on it starts once a tick has taken the pending entry.
        registry.add(std::make_unique<NodeScheduler<T>>(&scheduler, node));
        return node;
    }

    // Must stay the first member: it is then destroyed last, after the node schedulers that hold a
    // pointer to it.
    TaskScheduler scheduler;
    std::mutex tick_mutex;
    bool stopping = false;
    // Weak, so the manager does not keep a player or streamer alive; its owner does.
    Registry<std::weak_ptr<MediaPlayerImpl>> players;
    Registry<std::weak_ptr<MediaStreamerImpl>> streamers;
    Registry<std::unique_ptr<NodeScheduler<AudioMixer>>> mixers;
    Registry<std::unique_ptr<NodeScheduler<AudioSplitter>>> splitters;
    Registry<std::unique_ptr<NodeScheduler<AudioPlayDevice>>> play_devices;
};

// FFmpeg speaks through the media logger from the engine's start, whatever opens it first.
MediaManager::MediaManager() : impl_(std::make_unique<Impl>(pool_threads)) { route_ffmpeg_log(); }

MediaManager::~MediaManager() = default;

// Still owned by the manager, so the pointer is valid only as long as the manager is.
TaskScheduler* MediaManager::scheduler() { return &impl_->scheduler; }

std::shared_ptr<IMediaPlayer> MediaManager::create_player(const std::shared_ptr<IMediaSource>& source) {
    auto player = std::make_shared<MediaPlayerImpl>(source, &impl_->scheduler);
    // Only a weak reference is stored: once the caller drops the returned pointer, a later tick
    // removes the entry.
    impl_->players.add(player);
    return player;
}

std::shared_ptr<IMediaStreamer> MediaManager::create_streamer(const std::shared_ptr<IMediaSink>& sink) {
    auto streamer = std::make_shared<MediaStreamerImpl>(sink, &impl_->scheduler);
    impl_->streamers.add(streamer);
    return streamer;
}

// The lead multiplies before it divides, because integer division first would lose the fraction of
// a frame's length.
std::shared_ptr<AudioMixer> MediaManager::create_audio_mixer(std::shared_ptr<AudioQueue> output,
                                                             const AudioParams& format) {
    // Six frames ahead of the device (128 ms; with its buffer of one frame about 150 ms from mix to
    // sound): a processing step that late is no gap.
    constexpr std::uint64_t mix_lead_us = 6ull * working_frame_samples * 1'000'000 / working_sample_rate;
    return impl_->add_node(std::make_shared<AudioMixer>(std::move(output), format, working_frame_samples,
                                                        AudioMixer::Clock{}, mix_lead_us),
                           impl_->mixers);
}

std::shared_ptr<AudioSplitter> MediaManager::create_audio_splitter(std::shared_ptr<AudioQueue> input,
                                                                   const AudioParams& format) {
    return impl_->add_node(std::make_shared<AudioSplitter>(std::move(input), format), impl_->splitters);
}

std::shared_ptr<AudioPlayDevice> MediaManager::create_audio_play_device(const AudioParams& format) {
    return impl_->add_node(std::make_shared<AudioPlayDevice>(format), impl_->play_devices);
}

}  // namespace velmar::media
