/*
 * Keeps a selection, the creator's name paired with the source it made, and turns it into JSON
 * text and back. Rebuilding runs on a background task that parses the text, finds the creator by
 * name and lets it make the source again. The task and the caller's thread share the selection
 * under the mutex, while the future is touched by the polling side alone. A caller repeats load
 * until the task is done, or watches source(), which changes as soon as the task stores its
 * result.
 */
#include "sub_modules/surface_2d_template/msource_wrap_impl.hpp"

#include "media/assets/media_assets_files.hpp"
#include "utils/logging/app_logger.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <chrono>
#include <iostream>
#include <stdexcept>

namespace velmar::vosk {

using nlohmann::json;

std::string write_property_text(const PropertyMap& properties) {
    return properties_to_text(properties, EmptyPropertyValue::left_out);
}

// Unreadable property text does not fail a load: the creator is then called with an empty map.
PropertyMap read_property_text(std::string_view text) { return properties_from_text(text).value_or(PropertyMap{}); }

Interf_MSource_Wrap::Interf_MSource_Wrap(const SourceCreatorList* creators) : creators_(creators) {
    if (creators_ == nullptr) throw std::invalid_argument("No Media Source Creator List");
}

Interf_MSource_Wrap::Interf_MSource_Wrap(const SourceCreatorList* creators, std::string creator_name,
                                         MSourceType source)
    : Interf_MSource_Wrap(creators) {
    selection_.emplace(std::move(creator_name), std::move(source));
}

// The task works on this object's members, so they must stay until it ends.
Interf_MSource_Wrap::~Interf_MSource_Wrap() {
    if (pending_.valid()) pending_.wait();
}

std::string Interf_MSource_Wrap::save() {
    // Copied under the lock so that building the text does not hold up the other thread.
    std::optional<Selection> selection;
    {
        std::lock_guard lock(mutex_);
        selection = selection_;
    }
    json object{{"version", version}};
    if (selection) {
        const auto& [creator, type] = *selection;
        object["data"] = {{"src_creator", creator},
                          {"m_source",
                           {{"name", type.name},
                            {"config", type.config},
                            {"properties", write_property_text(type.properties)}}}};
    } else {
        object["data"] = nullptr;
    }
    auto text = object.dump();
    std::cout << text << '\n';
    return text;
}

// The first call starts the task and returns false; later calls ignore their text until the result
// is collected. get() empties the future, so after calls giving false (started), false (running)
// and true (done), a fourth starts a new rebuild. False can therefore mean started, still running
// or failed.
bool Interf_MSource_Wrap::load(std::string_view text) {
    if (pending_.valid()) {
        if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        return pending_.get();
    }
    // The task needs its own copy, because the viewed text may be gone before it is parsed.
    pending_ = std::async(std::launch::async, [this, copy = std::string(text)] { return load_json(copy); });
    return false;
}

// Runs on the background task. Every failure returns false before the selection is touched, so an
// earlier source stays in place.
bool Interf_MSource_Wrap::load_json(const std::string& text) {
    auto log = utils::app_logger();
    try {
        const auto document = json::parse(text);
        const auto read_version = document.at("version").get<std::string>();
        if (read_version != version) {
            log->info("Version Compare Error {}", read_version);
            return false;
        }
        const auto data = document.find("data");
        // save() writes null data when nothing is selected, so this is an ordinary outcome and is
        // not logged.
        if (data == document.end() || data->is_null()) return false;
        const auto creator_name = data->at("src_creator").get<std::string>();
        const auto& m_source = data->at("m_source");
        if (!m_source.is_object()) throw std::runtime_error("m_source is not an object");
        const auto name = m_source.at("name").get<std::string>();
        const auto config = m_source.at("config").get<std::string>();
        PropertyMap properties;
        if (auto found = m_source.find("properties"); found != m_source.end())
            properties = read_property_text(found->get<std::string>());

        SourceCreator* creator = nullptr;
        // Null entries are skipped, and the first creator with the saved name wins.
        for (auto* candidate : *creators_) {
            if (candidate && candidate->name() == creator_name) {
                creator = candidate;
                break;
            }
        }
        if (creator == nullptr) {
            log->error("Cannot Find Creator {}", creator_name);
            return false;
        }
        auto result = creator->create(config, name, properties);
        if (!result.value) {
            log->info("Error in Creating Media Source {}", result.error);
            return false;
        }
        auto& made = std::get<0>(*result.value);
        log->info("Media Source Loaded {}", made.name);
        // Locked only now, so source() and save() do not wait while the creator works.
        std::lock_guard lock(mutex_);
        selection_.emplace(creator_name, std::move(made));
        return true;
    } catch (const std::exception& error) {
        // Also reached by missing keys, values of the wrong type and exceptions from the creator,
        // not just by malformed JSON.
        log->error("Json Parse Error {}", error.what());
        return false;
    }
}

std::shared_ptr<media::IMediaSource> Interf_MSource_Wrap::source() {
    std::lock_guard lock(mutex_);
    return selection_ ? selection_->second.source : nullptr;
}

std::optional<MSourceType> Interf_MSource_Wrap::source_type() const {
    std::lock_guard lock(mutex_);
    if (!selection_) return std::nullopt;
    return selection_->second;
}

void Interf_MSource_Wrap::set_source_type(const MSourceType& source) {
    std::lock_guard lock(mutex_);
    if (!selection_) {
        utils::app_logger()->error("Trying to Set Source when SType is not available");
        return;
    }
    selection_->second = source;
}

std::unique_ptr<interf_2D::IMSourceWrap> MSrcCreatorInterf::create() {
    return std::make_unique<Interf_MSource_Wrap>(creators_);
}

}  // namespace velmar::vosk
