#include "template_harness.hpp"

#include "sub_modules/surface_2d_template/msource_wrap_impl.hpp"
#include "sub_modules/surface_2d_template/template_2d_manager.hpp"
#include "sub_modules/surface_2d_template/template_fakes.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::test {

namespace {

using interf_2D::test::PlayerLog;
using interf_2D::test::ScriptedWrap;

std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Wrappers that keep the JSON they are handed, so a reloaded template saves it again.
struct EchoWraps final : interf_2D::IMSourceCreator {
    std::unique_ptr<interf_2D::IMSourceWrap> create() override {
        auto wrap = std::make_unique<ScriptedWrap>();
        wrap->on_load = [](ScriptedWrap& w) { w.saved = w.loads.back(); };
        made.push_back(wrap.get());
        return wrap;
    }
    std::vector<ScriptedWrap*> made;
};

struct LoadedBlock {
    bool ok = false;
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> loads;
    std::string saved;
};

LoadedBlock load_block(std::string_view block) {
    PlayerLog players;
    EchoWraps wraps;
    interf_2D::Template2DSourceManager manager(players.maker());
    LoadedBlock result;
    result.ok = manager.load(wraps, block);
    for (auto* made : manager.templates()) result.names.push_back(made->name());
    for (auto* wrap : wraps.made) result.loads.push_back(wrap->loads);
    result.saved = manager.save();
    return result;
}

// Makes a source from any settings and keeps what it was given.
class KeepingCreator final : public vosk::SourceCreator {
public:
    explicit KeepingCreator(std::string name) : name_(std::move(name)) {}
    std::string name() override { return name_; }
    Result create(std::string_view config, std::string_view name, const vosk::PropertyMap& properties) override {
        vosk::MSourceType made{std::make_shared<interf_2D::test::SolidSource>(utils::ImgSize{2, 2}, 1),
                               std::string(name), std::string(config), true, properties};
        made_.push_back(made);
        return {std::tuple<vosk::MSourceType, ICreator*>{made, this}, {}};
    }
    Result query_create(const std::shared_ptr<vosk::source_creator::IQuery>&) override {
        return {std::nullopt, "no questions here"};
    }
    bool owns_config(std::string_view) override { return true; }

    const std::vector<vosk::MSourceType>& made() const { return made_; }

private:
    std::string name_;
    std::vector<vosk::MSourceType> made_;
};

struct Creators {
    KeepingCreator file{"File Source"};
    KeepingCreator camera{"Camera Source"};
    vosk::SourceCreatorList list{&file, &camera};

    const vosk::MSourceType* last() const {
        if (!file.made().empty()) return &file.made().back();
        if (!camera.made().empty()) return &camera.made().back();
        return nullptr;
    }
};

// Hands `text` to a new wrapper and waits for its background load (the wrapper's end waits).
void load_wrapper(const vosk::SourceCreatorList& creators, std::string_view text) {
    vosk::Interf_MSource_Wrap wrap(&creators);
    (void)wrap.load(text);
}

// An empty payload is written without its value and reads back as none.
bool same_source(const vosk::MSourceType& a, const vosk::MSourceType& b) {
    return a.name == b.name && a.config == b.config &&
           vosk::read_property_text(vosk::write_property_text(a.properties)) == b.properties;
}

}  // namespace

void read_template_block_bytes(const std::uint8_t* data, std::size_t size) {
    const auto first = load_block(as_text(data, size));
    if (!first.ok) return;
    const auto again = load_block(first.saved);
    if (!again.ok || again.names != first.names || again.saved != first.saved)
        throw std::logic_error("template block changed on the way back");
}

void read_source_wrap_bytes(const std::uint8_t* data, std::size_t size) {
    const auto text = as_text(data, size);
    // The property text on its own: once read, it writes and reads back the same map.
    const auto properties = vosk::read_property_text(text);
    const auto once = vosk::read_property_text(vosk::write_property_text(properties));
    if (vosk::read_property_text(vosk::write_property_text(once)) != once)
        throw std::logic_error("property text changed on the way back");

    Creators creators;
    load_wrapper(creators.list, text);
    const auto* made = creators.last();
    if (!made) return;
    // A wrapper that holds what was made saves a text that makes the same again.
    const std::string creator = creators.file.made().empty() ? "Camera Source" : "File Source";
    Creators second;
    load_wrapper(second.list, vosk::Interf_MSource_Wrap(&creators.list, creator, *made).save());
    const auto* remade = second.last();
    if (!remade || !same_source(*made, *remade)) throw std::logic_error("source wrapper changed on the way back");
}

}  // namespace velmar::test
