/*
 * Turns a recorded presentation file into a source record, starting from a file chosen through a
 * query or from properties and saved configuration text. Both routes end in record(), which builds
 * the media source with the injected factory and stores header plus path as the configuration.
 * create() can later read the path back from that text.
 */
#include "capture/creators/sparse_frame_source_creator.hpp"

#include "media/creators/config_text.hpp"

#include <fmt/format.h>

namespace velmar::vosk {

namespace {
constexpr std::string_view sparse_frame_header = "Sparse_Frame_Source";
}

MSourceType SparseFrameSourceCreator::record(const std::filesystem::path& path, PropertyMap properties) {
    return MSourceType{make_source_(path), path.filename().string(), make_config(sparse_frame_header, path.string()), true,
                       std::move(properties)};
}

SourceResult SparseFrameSourceCreator::query_create(const std::shared_ptr<source_creator::IQuery>& query) {
    const auto chosen = query->ask_file();
    if (!chosen) return Result::fail("SFR Import Error");
    const std::filesystem::path path(*chosen);
    return succeed(record(path, PropertyMap{{"File_Path", property::FilePath{path}}}));
}

SourceResult SparseFrameSourceCreator::create(std::string_view config, std::string_view, const PropertyMap& properties) {
    std::filesystem::path path;
    // The property wins over the configuration. A value of another type, or a FilePath holding no
    // path, falls through to the configuration text.
    const auto* file = std::get_if<property::FilePath>(&properties.at("File_Path"));
    if (file && file->value) {
        path = *file->value;
    } else if (config_starts_with(config, sparse_frame_header)) {
        // The header has 19 characters, so 20 is passed to count the newline after it as well.
        path = config_payload(config, sparse_frame_header.size() + 1);
    } else {
        return Result::fail("SFR Import Error");
    }
    if (!std::filesystem::exists(path)) return Result::fail(fmt::format("SFR No File '{}'", path.string()));
    return succeed(record(path, properties));
}

bool SparseFrameSourceCreator::owns_config(std::string_view config) { return config_starts_with(config, sparse_frame_header); }

}  // namespace velmar::vosk
