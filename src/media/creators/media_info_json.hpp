#pragma once
// The stream description a file-sink configuration carries: "v_info" and "a_infos".
#include "media/core/media_types.hpp"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace velmar::vosk {

// "a_infos" is written only when there is an audio stream.
nlohmann::json write_media_info(const media::VideoInfo& video, const std::vector<media::AudioInfo>& audio);
// Video is always YUV420P, audio always float stereo planar. A missing member is the JSON
// library's out-of-range error; a missing "a_infos" means no audio stream.
std::pair<media::VideoInfo, std::vector<media::AudioInfo>> read_media_info(const nlohmann::json& info);

}  // namespace velmar::vosk
