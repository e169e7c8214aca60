#pragma once
// Recording files as media sinks: "File Media Sink\n" + {"info":…,"name":…,"url":…}.
#include "media/core/creator.hpp"

#include <functional>

namespace velmar::vosk {

using FileSinkFactory = std::function<std::shared_ptr<media::IMediaSink>(
    std::string_view url, const media::VideoInfo&, const std::vector<media::AudioInfo>&)>;

// The configuration the recording command hands to the file-sink creator.
std::string file_sink_config(std::string_view url, std::string_view name, const media::VideoInfo& video,
                             const std::vector<media::AudioInfo>& audio);

class FileSinkCreator final : public SinkCreator {
public:
    explicit FileSinkCreator(FileSinkFactory make_sink = {});

    std::string name() override { return "File Sink"; }
    // The stored configuration is written anew under the given name. Only local file paths are
    // taken: an "url" with a protocol part fails. JSON errors propagate.
    Result create(std::string_view config, std::string_view name, const PropertyMap& properties) override;
    Result query_create(const std::shared_ptr<source_creator::IQuery>&) override;
    bool owns_config(std::string_view config) override;

private:
    FileSinkFactory make_sink_;
};

}  // namespace velmar::vosk
