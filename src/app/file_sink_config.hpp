#pragma once
// The configuration text by which the "File Sink" creator makes a recording's sink.
#include "media/core/media_types.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace velmar::vosk {

// "File Media Sink", a newline, then one compact JSON object (keys in name order):
// {"info":{"a_infos":[...],"v_info":{...}},"name":destination,"url":destination}; "a_infos" only
// when there is audio.
std::string file_sink_config_text(std::string_view destination, const media::VideoInfo& video,
                                  const std::vector<media::AudioInfo>& audio);

}  // namespace velmar::vosk
