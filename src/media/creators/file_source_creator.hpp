#pragma once
// Video files as media sources: "File Media Source\n" + the file path.
#include "media/core/creator.hpp"

namespace velmar::vosk {

class FileSourceCreator final : public SourceCreator {
public:
    std::string name() override { return "File Source"; }
    Result create(std::string_view config, std::string_view name, const PropertyMap& properties) override;
    Result query_create(const std::shared_ptr<source_creator::IQuery>& query) override;
    bool owns_config(std::string_view config) override;
};

// The virtual camera: makes nothing.
class VCamSink final : public SinkCreator {
public:
    std::string name() override { return "VCam Sink"; }
    Result create(std::string_view, std::string_view, const PropertyMap&) override;
    Result query_create(const std::shared_ptr<source_creator::IQuery>&) override;
    bool owns_config(std::string_view) override { return false; }
};

}  // namespace velmar::vosk
