/*
 * Lets recording tasks address sink creators by index: a name's position in sink_creator_names is
 * the number that owns_config and create_sink expect, so the creator list must keep its order
 * between those calls. The sink made is then handed to create_streamer, which passes it to the
 * streamer store.
 */
#include "app/engine_recorder_media.hpp"

#include "utils/logging/app_logger.hpp"

#include <spdlog/spdlog.h>

namespace velmar::vosk {

std::vector<std::string> EngineRecorderMedia::sink_creator_names() {
    std::vector<std::string> names;
    names.reserve(media_.sink_creators.size());
    for (const auto& creator : media_.sink_creators) names.push_back(creator->name());
    return names;
}

bool EngineRecorderMedia::owns_config(std::size_t creator, std::string_view config) {
    return media_.sink_creators.at(creator)->owns_config(config);
}

IRecorderMedia::MadeSink EngineRecorderMedia::create_sink(std::size_t creator, std::string_view config,
                                                          std::string_view name) {
    auto result = media_.sink_creators.at(creator)->create(config, name, {});
    if (!result.value) {
        utils::app_logger()->error("Cannot Create Sink {} {}", name, result.error);
        return {};
    }
    // These names refer into the local result, so the moves below take the sink out of it without
    // copying.
    auto& [record, made_by] = *result.value;
    return {std::move(record.sink), std::move(record.name)};
}

std::shared_ptr<media::IMediaStreamer> EngineRecorderMedia::create_streamer(
    const std::shared_ptr<media::IMediaSink>& sink, std::string_view name) {
    return streamers_.create_streamer(name, sink);
}

}  // namespace velmar::vosk
