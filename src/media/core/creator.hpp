#pragma once
// Factories of media sources and sinks: the record of what a creator made (enough for the same
// creator to make it again), its typed properties, the value-or-error result, and the questions a
// creator may ask the user while it creates.
#include "media/core/media_sink.hpp"
#include "media/core/media_source.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <variant>
#include <vector>

namespace velmar::vosk {

namespace property {
struct Text {
    std::optional<std::string> value;
    bool operator==(const Text&) const = default;
};
struct URL {
    std::optional<std::string> value;
    bool operator==(const URL&) const = default;
};
struct FilePath {
    std::optional<std::filesystem::path> value;
    bool operator==(const FilePath&) const = default;
};
}  // namespace property

// An empty optional is a declared property without a value.
using PropertyValue = std::variant<property::Text, property::URL, property::FilePath>;
using PropertyMap = std::unordered_map<std::string, PropertyValue>;

struct MSourceType {
    std::shared_ptr<media::IMediaSource> source;
    std::string name;
    std::string config;
    bool creator_flag = false;
    PropertyMap properties;
};

struct MSinkType {
    std::shared_ptr<media::IMediaSink> sink;
    std::string name;
    std::string config;
    PropertyMap properties;
};

namespace source_creator {

// Answered by the editor; every call blocks until the user has answered.
class IQuery {
public:
    virtual ~IQuery() = default;
    virtual std::optional<std::string> ask_value() = 0;
    virtual std::optional<std::string> ask_file() = 0;
    virtual std::optional<std::size_t> ask_choice(const std::vector<std::string>& choices) = 0;
    virtual void reserved() = 0;
};

}  // namespace source_creator

template <class M, class R>
class ICreator {
public:
    template <class V>
    struct ResultWrap {
        std::optional<V> value;
        std::string error;  // empty exactly when there is a value, or when the user cancelled
        bool cancelled = false;  // the user closed the question: nothing made, nothing to report

        static ResultWrap fail(std::string text) { return ResultWrap{std::nullopt, std::move(text)}; }
        static ResultWrap cancel() { return ResultWrap{std::nullopt, {}, true}; }
        explicit operator bool() const { return value.has_value(); }
    };
    using Value = std::tuple<R, ICreator*>;
    using Result = ResultWrap<Value>;

    virtual ~ICreator() = default;
    // The display name, also the group its objects are filed under.
    virtual std::string name() = 0;
    // From a saved configuration, without asking anybody.
    virtual Result create(std::string_view config, std::string_view name, const PropertyMap& properties) = 0;
    virtual Result query_create(const std::shared_ptr<source_creator::IQuery>& query) = 0;
    virtual bool owns_config(std::string_view config) = 0;

protected:
    Result succeed(R record) { return Result{Value{std::move(record), this}, {}}; }
};

using SourceCreator = ICreator<media::IMediaSource, MSourceType>;
using SinkCreator = ICreator<media::IMediaSink, MSinkType>;
using SourceResult = SourceCreator::Result;
using SinkResult = SinkCreator::Result;

}  // namespace velmar::vosk
