/*
 * Keeps the engine's streamer handles in a vector, and that is what keeps the streamers
 * registered: erasing a handle drops its last copy, which makes the engine take the streamer out
 * and refill its mix. Callers get the bare streamer, not the handle, and pass it back to say which
 * one to remove.
 */
#include "media/assets/streamer_store.hpp"

#include <algorithm>

namespace velmar::assets {

std::shared_ptr<media::IMediaStreamer> StreamerStore2::create_streamer(std::string_view name,
                                                                       const std::shared_ptr<media::IMediaSink>& sink) {
    auto handle = media_.engine.create_streamer(name, sink);
    handles_.push_back(handle);
    return handle->shared();
}

std::vector<StreamerItem> StreamerStore2::streamers() {
    std::vector<StreamerItem> items;
    items.reserve(handles_.size());
    for (const auto& handle : handles_) items.push_back({handle->shared(), handle->media(), handle->name()});
    return items;
}

// A null streamer matches nothing and gives end(), as does one the store did not make.
StreamerStore2::Handles::iterator StreamerStore2::find(const std::shared_ptr<media::IMediaStreamer>& streamer) {
    return std::find_if(handles_.begin(), handles_.end(),
                        [&](const auto& handle) { return streamer && handle->get() == streamer.get(); });
}

void StreamerStore2::remove_streamer(const std::shared_ptr<media::IMediaStreamer>& streamer) {
    if (auto it = find(streamer); it != handles_.end()) handles_.erase(it);
}

void StreamerStore2::remove_streamer_and_sink(const std::shared_ptr<media::IMediaStreamer>& streamer) {
    auto it = find(streamer);
    if (it == handles_.end()) return;
    // Copied out first, since the erase invalidates the iterator and releases the handle that
    // holds the sink.
    const auto sink = (*it)->media();
    handles_.erase(it);
    media_.sinks.remove(sink);
}

}  // namespace velmar::assets
