#pragma once
// The media-source wrapper of a template: which creator made the source and from which saved
// settings, written as JSON and rebuilt from it on a background task.
#include "media/core/creator.hpp"
#include "sub_modules/surface_2d_template/msource_wrap.hpp"

#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmar::vosk {

using SourceCreatorList = std::vector<SourceCreator*>;

class Interf_MSource_Wrap final : public interf_2D::IMSourceWrap {
public:
    // `creators` must not be null (std::invalid_argument) and must outlive the wrapper.
    explicit Interf_MSource_Wrap(const SourceCreatorList* creators);
    Interf_MSource_Wrap(const SourceCreatorList* creators, std::string creator_name, MSourceType source);
    // Waits for a running rebuild.
    ~Interf_MSource_Wrap() override;

    std::string save() override;
    bool load(std::string_view text) override;
    std::shared_ptr<media::IMediaSource> source() override;

    std::optional<MSourceType> source_type() const;
    // Keeps the creator name; logged and ignored without a selection.
    void set_source_type(const MSourceType& source);

    static constexpr const char* version = "0.0.1-a";

private:
    using Selection = std::pair<std::string, MSourceType>;
    bool load_json(const std::string& text);

    const SourceCreatorList* creators_;
    // The rebuild task writes it while the main thread reads it.
    mutable std::mutex mutex_;
    std::optional<Selection> selection_;
    std::future<bool> pending_;
};

class MSrcCreatorInterf final : public interf_2D::IMSourceCreator {
public:
    explicit MSrcCreatorInterf(const SourceCreatorList* creators) : creators_(creators) {}
    std::unique_ptr<interf_2D::IMSourceWrap> create() override;

private:
    const SourceCreatorList* creators_;
};

// The property text of a map: {"properties": [{"key", "type", "value"}...]} or null when empty. An
// empty value is left out, so it reads back as none.
std::string write_property_text(const PropertyMap& properties);
// An empty map when anything in the text is not as written above.
PropertyMap read_property_text(std::string_view text);

}  // namespace velmar::vosk
