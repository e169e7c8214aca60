/*
 * Builds the sink's configuration text with the destination serving as both its name and its url.
 */
#include "app/file_sink_config.hpp"

#include "capture/creators/file_sink_creator.hpp"

namespace velmar::vosk {

std::string file_sink_config_text(std::string_view destination, const media::VideoInfo& video,
                                  const std::vector<media::AudioInfo>& audio) {
    return file_sink_config(destination, destination, video, audio);
}

}  // namespace velmar::vosk
