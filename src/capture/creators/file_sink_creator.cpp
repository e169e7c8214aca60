/*
 * Creates recording sinks from a saved configuration: a header line followed by JSON holding the
 * media info, the name and the target path. create checks the header, parses the body and refuses
 * a non-local path before the sink factory is called, so a refused record opens nothing. The same
 * writer serves the recording command and the record create returns, which keeps both in one form.
 */
#include "capture/creators/file_sink_creator.hpp"

#include "capture/file_sink/url_sink.hpp"
#include "media/creators/config_text.hpp"
#include "media/creators/media_info_json.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace velmar::vosk {

namespace {

constexpr std::string_view sink_header = "File Media Sink";

// The muxer opens "proto:…" through that protocol (tcp, pipe, …); a saved workspace must not be
// able to send a recording anywhere but into a file.
bool is_local_path(std::string_view url) {
    // A colon marks a protocol unless a slash comes before it: "/rec/a:b.mp4" is local and
    // "pipe:1" is not. A bare "a:b.mp4" is refused as well, while "./a:b.mp4" passes.
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return true;
    const auto slash = url.find('/');
    return slash != std::string_view::npos && slash < colon;
}

}  // namespace

std::string file_sink_config(std::string_view url, std::string_view name, const media::VideoInfo& video,
                             const std::vector<media::AudioInfo>& audio) {
    nlohmann::json body{{"info", write_media_info(video, audio)}, {"name", name}, {"url", url}};
    // dump() without an indent gives a single line and escapes line breaks inside strings.
    return make_config(sink_header, body.dump());
}

// An empty factory is replaced here, because calling an empty std::function would throw in create.
FileSinkCreator::FileSinkCreator(FileSinkFactory make_sink)
    : make_sink_(make_sink ? std::move(make_sink) : FileSinkFactory(win::make_file_sink)) {}

SinkResult FileSinkCreator::create(std::string_view config, std::string_view name, const PropertyMap& properties) {
    // substr shortens to what is there, so a configuration shorter than the header simply fails
    // the comparison.
    const std::string_view head = config.substr(0, sink_header.size());
    if (head != sink_header) return Result::fail(fmt::format("No File Sink {}", head));
    const auto body = nlohmann::json::parse(config_payload(config, sink_header.size() + 1));
    const auto url = body.at("url").get<std::string>();
    const auto [video, audio] = read_media_info(body.at("info"));
    if (!is_local_path(url)) return Result::fail(fmt::format("File Sink Path Not Local {}", url));
    auto sink = make_sink_(url, video, audio);
    return succeed(MSinkType{std::move(sink), std::string(name), file_sink_config(url, name, video, audio), properties});
}

SinkResult FileSinkCreator::query_create(const std::shared_ptr<source_creator::IQuery>&) {
    return Result::fail("File Sink Import Not Implemented");
}

// Looks at the header only; a body that does not parse shows up in create.
bool FileSinkCreator::owns_config(std::string_view config) { return config_starts_with(config, sink_header); }

}  // namespace velmar::vosk
