#pragma once
// What the recording tasks use of the media engine: its sink creators, in registration order,
// and its streamer store.
#include "media/core/media_sink.hpp"
#include "media/streamers/media_streamer.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::vosk {

class IRecorderMedia {
public:
    struct MadeSink {
        std::shared_ptr<media::IMediaSink> sink;  // none when the creator made nothing
        std::string name;
    };

    virtual ~IRecorderMedia() = default;
    virtual std::vector<std::string> sink_creator_names() = 0;
    virtual bool owns_config(std::size_t creator, std::string_view config) = 0;
    // From a configuration, with `name` and no properties; creator errors are thrown.
    virtual MadeSink create_sink(std::size_t creator, std::string_view config, std::string_view name) = 0;
    // Kept by the store under `name`; none when it makes none.
    virtual std::shared_ptr<media::IMediaStreamer> create_streamer(const std::shared_ptr<media::IMediaSink>& sink,
                                                                   std::string_view name) = 0;
};

}  // namespace velmar::vosk
