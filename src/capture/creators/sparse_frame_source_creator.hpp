#pragma once
// Recorded presentations (image-sequence files) as media sources: "Sparse_Frame_Source\n" + path.
#include "media/core/creator.hpp"

#include <filesystem>
#include <functional>

namespace velmar::vosk {

using SequenceSourceFactory = std::function<std::shared_ptr<media::IMediaSource>(const std::filesystem::path&)>;

class SparseFrameSourceCreator final : public SourceCreator {
public:
    explicit SparseFrameSourceCreator(SequenceSourceFactory make_source) : make_source_(std::move(make_source)) {}

    std::string name() override { return "Recorded Presentation"; }
    // The given name is not used: a source is named after its file. Without a "File_Path"
    // property std::out_of_range is thrown.
    Result create(std::string_view config, std::string_view name, const PropertyMap& properties) override;
    Result query_create(const std::shared_ptr<source_creator::IQuery>& query) override;
    bool owns_config(std::string_view config) override;

private:
    MSourceType record(const std::filesystem::path& path, PropertyMap properties);

    SequenceSourceFactory make_source_;
};

}  // namespace velmar::vosk
