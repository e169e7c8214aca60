#include "sub_modules/surface_2d_template/template_2d_manager.hpp"

#include "utils/logging/app_logger.hpp"

#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace velmar::interf_2D {

namespace {

void put_u32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

void put_text(std::string& out, std::string_view text) {
    put_u32(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// Reads the block front to back; every read fails once the block has too few bytes left.
class BlockReader {
public:
    explicit BlockReader(std::string_view block) : rest_(block) {}

    std::optional<std::string_view> line() {
        const auto end = rest_.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        auto text = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        return text;
    }
    std::optional<std::uint32_t> u32() {
        auto bytes = take(4);
        if (!bytes) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>((*bytes)[i]);
        return value;
    }
    std::optional<std::string_view> take(std::size_t count) {
        if (rest_.size() < count) return std::nullopt;
        auto bytes = rest_.substr(0, count);
        rest_.remove_prefix(count);
        return bytes;
    }

private:
    std::string_view rest_;
};

}  // namespace

Template2DSourceManager::~Template2DSourceManager() = default;

void Template2DSourceManager::clear() {
    templates_.clear();
    holds_.clear();
    life_ = std::make_shared<Template2DSourceManager*>(this);
}

std::shared_ptr<void> Template2DSourceManager::hold(I2DSourceTemplate* source) {
    auto& entry = holds_[source];
    if (auto shared = entry.lock()) return shared;
    std::shared_ptr<void> made(static_cast<void*>(source),
                               [life = std::weak_ptr<Template2DSourceManager*>(life_)](void* held) {
                                   if (auto manager = life.lock()) (*manager)->release(static_cast<I2DSourceTemplate*>(held));
                               });
    entry = made;
    return made;
}

void Template2DSourceManager::release(const I2DSourceTemplate* source) {
    holds_.erase(source);
    std::erase_if(templates_, [source](const auto& entry) { return entry.get() == source; });
}

bool Template2DSourceManager::held(const I2DSourceTemplate* source) const {
    const auto found = holds_.find(source);
    return found != holds_.end() && !found->second.expired();
}

void Template2DSourceManager::drop_unheld() {
    std::erase_if(templates_, [this](const auto& entry) { return !held(entry.get()); });
}

I2DSourceTemplate* Template2DSourceManager::create_template(std::string_view name) {
    templates_.push_back(std::make_unique<Impl2DSourceTemplate>(std::string(name), engine_));
    utils::app_logger()->info("Create Template 2D Source");
    return templates_.back().get();
}

std::vector<I2DSourceTemplate*> Template2DSourceManager::templates() const {
    std::vector<I2DSourceTemplate*> list;
    list.reserve(templates_.size());
    for (const auto& entry : templates_) list.push_back(entry.get());
    return list;
}

std::string Template2DSourceManager::save() const {
    auto log = utils::app_logger();
    std::string block;
    block.append(version_line);
    block.push_back('\n');
    put_u32(block, static_cast<std::uint32_t>(templates_.size()));
    for (const auto& entry : templates_) {
        const auto name = entry->name();
        put_text(block, name);
        log->info("Load 2D Template {}", name);
        if (auto* wrap = entry->source_wrap()) {
            const auto json = wrap->save();
            put_u32(block, 1);
            put_text(block, json);
            log->info("Src String {}", json);
            log->info("Media Source Present");
        } else {
            put_u32(block, 0);
            put_u32(block, 0);
            log->info("Media Source Not Present");
        }
    }
    return block;
}

bool Template2DSourceManager::load(IMSourceCreator& wrap_creator, std::string_view block) {
    clear();
    BlockReader in(block);
    auto first = in.line();
    if (!first || *first != version_line) return false;
    auto count = in.u32();
    if (!count) return false;
    auto log = utils::app_logger();
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto name_size = in.u32();
        if (!name_size) return false;
        auto name = in.take(*name_size);
        if (!name) return false;
        auto flag = in.u32();
        auto json_size = in.u32();
        if (!flag || !json_size) return false;
        std::optional<std::string_view> json;
        if ((*flag & 0xFFu) != 0) {
            json = in.take(*json_size);
            if (!json) return false;
        }
        // The record is whole: only now is a template (and its player) made.
        auto made = std::make_unique<Impl2DSourceTemplate>(std::string(*name), engine_);
        made->set_source_wrap(wrap_creator.create());
        log->debug("{} Template Create", *name);
        if (json) made->load_source_json(std::string(*json));
        templates_.push_back(std::move(made));
    }
    return true;
}

std::unique_ptr<Template2DSourceManager> make_template_2d_manager(PlayerMaker engine) {
    return std::make_unique<Template2DSourceManager>(std::move(engine));
}

std::string save_template_2d_text(const Template2DSourceManager* manager) { return manager->save(); }

bool load_template_2d_text(Template2DSourceManager* manager, IMSourceCreator& wrap_creator, std::string_view block) {
    return manager->load(wrap_creator, block);
}

}  // namespace velmar::interf_2D
