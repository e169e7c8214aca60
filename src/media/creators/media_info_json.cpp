/*
 * Converts a sink's stream description to JSON and back. Bit rates, video size, gop, video time
 * base and audio sample rates travel in the text. Pixel format, sample format and audio time base
 * are not written; reading sets them to fixed or derived values, so a description that used others
 * does not come back unchanged.
 */
#include "media/creators/media_info_json.hpp"

namespace velmar::vosk {

nlohmann::json write_media_info(const media::VideoInfo& video, const std::vector<media::AudioInfo>& audio) {
    nlohmann::json info;
    auto& v = info["v_info"];
    v["bit_rate"] = video.bit_rate;
    v["dimension"]["width"] = video.dimension.width;
    v["dimension"]["height"] = video.dimension.height;
    v["gop"] = video.gop;
    v["time_base"]["num"] = video.time_base_num;
    v["time_base"]["den"] = video.time_base_den;
    // The first push_back turns the new null member into an array. Without audio streams the loop
    // never touches the key, so it stays absent.
    for (const auto& a : audio) info["a_infos"].push_back({{"bit_rate", a.bit_rate}, {"sample_rate", a.sample_rate}});
    return info;
}

std::pair<media::VideoInfo, std::vector<media::AudioInfo>> read_media_info(const nlohmann::json& info) {
    const auto& v = info.at("v_info");
    media::VideoInfo video;
    video.bit_rate = v.at("bit_rate").get<std::uint32_t>();
    video.gop = v.at("gop").get<std::uint32_t>();
    video.time_base_num = v.at("time_base").at("num").get<std::uint32_t>();
    video.time_base_den = v.at("time_base").at("den").get<std::uint32_t>();
    video.dimension.width = v.at("dimension").at("width").get<std::uint64_t>();
    video.dimension.height = v.at("dimension").at("height").get<std::uint64_t>();
    video.format = utils::pixel::YUV420P;

    // A sink without audio is written without "a_infos"; reading it back must not fail.
    std::vector<media::AudioInfo> audio;
    if (const auto it = info.find("a_infos"); it != info.end() && !it->is_null()) {
        for (const auto& a : *it) {
            media::AudioInfo entry;
            entry.bit_rate = a.at("bit_rate").get<std::uint32_t>();
            entry.sample_rate = a.at("sample_rate").get<std::uint32_t>();
            entry.time_base_num = 1;
            // One tick is one sample: a stream at 48000 Hz gets the time base 1/48000.
            entry.time_base_den = entry.sample_rate;
            entry.format = media::StereoFloatPlanar;
            audio.push_back(entry);
        }
    }
    return {video, audio};
}

}  // namespace velmar::vosk
