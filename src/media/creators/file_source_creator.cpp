/*
 * Turns a video file into a media source and keeps a text from which it can be made again. Both
 * ways of creating end in file_record, which asks for RGBA8 frames and stores the header, a
 * newline and the path; create takes that text apart to get the path back. The virtual camera sink
 * answers both creation calls with a failure.
 */
#include "media/creators/file_source_creator.hpp"

#include "media/creators/config_text.hpp"
#include "media/players/file_media_source.hpp"

#include <fmt/format.h>

#include <filesystem>

namespace velmar::vosk {

namespace {

constexpr std::string_view header = "File Media Source";

MSourceType file_record(const std::string& path, std::string name, PropertyMap properties) {
    std::shared_ptr<media::IMediaSource> source = media::create_media_source_from_file(path, utils::pixel::RGBA8);
    return MSourceType{std::move(source), std::move(name), make_config(header, path), false, std::move(properties)};
}

}  // namespace

SourceResult FileSourceCreator::query_create(const std::shared_ptr<source_creator::IQuery>& query) {
    const auto path = query->ask_file();
    if (!path) return Result::cancel();  // the chooser closed without a file
    PropertyMap properties{{"File", property::FilePath{std::filesystem::path(*path)}}};
    return succeed(file_record(*path, *path, std::move(properties)));
}

SourceResult FileSourceCreator::create(std::string_view config, std::string_view name, const PropertyMap& properties) {
    // substr stops at the end of the text, so a config shorter than the header fails the
    // comparison instead of throwing.
    const std::string_view head = config.substr(0, header.size());
    if (head != header) return Result::fail(fmt::format("Cannot Import Video File {}", head));
    // The header has 17 characters and make_config adds one newline, so the path starts at offset
    // 18.
    const std::string path = config_payload(config, header.size() + 1);
    if (!std::filesystem::exists(std::filesystem::path(path))) return Result::fail(fmt::format("File Doesn't Exists {}", path));
    return succeed(file_record(path, std::string(name), properties));
}

bool FileSourceCreator::owns_config(std::string_view config) { return config_starts_with(config, header); }

SinkResult VCamSink::create(std::string_view, std::string_view, const PropertyMap&) {
    return Result::fail("VCam Sink Cannot be Created");
}

SinkResult VCamSink::query_create(const std::shared_ptr<source_creator::IQuery>&) {
    return Result::fail("VCam Sink Cannot be Created");
}

}  // namespace velmar::vosk
