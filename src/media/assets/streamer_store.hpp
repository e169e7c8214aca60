#pragma once
// The streamers the editor makes for its recorders: made by the media engine, kept here until
// removed, and released (taking them out of the engine) when the store goes. Main thread only.
#include "media/assets/media_assets.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::assets {

struct StreamerItem {
    std::shared_ptr<media::IMediaStreamer> streamer;
    std::weak_ptr<media::IMediaSink> sink;
    std::string name;
};

class IStreamerStore {
public:
    virtual ~IStreamerStore() = default;
    // What the engine throws propagates; nothing is kept then.
    virtual std::shared_ptr<media::IMediaStreamer> create_streamer(std::string_view name,
                                                                   const std::shared_ptr<media::IMediaSink>& sink) = 0;
    // In creation order.
    virtual std::vector<StreamerItem> streamers() = 0;
    // A streamer the store does not keep changes nothing.
    virtual void remove_streamer(const std::shared_ptr<media::IMediaStreamer>& streamer) = 0;
    // Also takes its sink out of the sink table.
    virtual void remove_streamer_and_sink(const std::shared_ptr<media::IMediaStreamer>& streamer) = 0;
};

class StreamerStore2 final : public IStreamerStore {
public:
    // `media` must outlive the store.
    explicit StreamerStore2(vosk::MediaAssets& media) : media_(media) {}
    StreamerStore2(const StreamerStore2&) = delete;
    StreamerStore2& operator=(const StreamerStore2&) = delete;

    std::shared_ptr<media::IMediaStreamer> create_streamer(std::string_view name,
                                                           const std::shared_ptr<media::IMediaSink>& sink) override;
    std::vector<StreamerItem> streamers() override;
    void remove_streamer(const std::shared_ptr<media::IMediaStreamer>& streamer) override;
    void remove_streamer_and_sink(const std::shared_ptr<media::IMediaStreamer>& streamer) override;

private:
    using Handles = std::vector<std::shared_ptr<vosk::StreamerObj>>;
    Handles::iterator find(const std::shared_ptr<media::IMediaStreamer>& streamer);

    vosk::MediaAssets& media_;
    Handles handles_;
};

}  // namespace velmar::assets
