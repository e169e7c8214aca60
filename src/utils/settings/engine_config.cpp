/*
 * Converts the engine settings between EngineConfig and a JSON file whose root holds one object
 * under "fb_style"; that object in turn has its own "fb_style" text beside the other settings.
 * Loading writes the defaults if the file is missing, then parses it, and turns any parsing
 * exception into a logged error and a default configuration. Parsing is strict about types and
 * number ranges but lenient about an unknown style text.
 */
#include "utils/settings/engine_config.hpp"

#include "utils/logging/app_logger.hpp"
#include "utils/files/fs_status.hpp"
#include "utils/settings/settings_file_io.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace velmar::utils {

namespace {

using nlohmann::json;

constexpr const char* engine_config_file = "engine_config_";

// `key` of `object`, or null when `object` is not an object or lacks it.
const json& member_or_null(const json& object, const char* key) {
    // Static, so that the returned reference stays valid after the call. Reading a bool or text
    // from this null raises the library's type error, which is how a missing setting is reported.
    static const json null_value;
    if (!object.is_object()) return null_value;
    auto it = object.find(key);
    return it == object.end() ? null_value : *it;
}

const char* fb_style_text(FrameBufferStyle style) {
    switch (style) {
        case FrameBufferStyle::Triple: return "triple_";
        case FrameBufferStyle::Double: return "double_";
        case FrameBufferStyle::Automatic: break;
    }
    return "automatic_";
}

std::uint32_t thread_count(const json& value) {
    constexpr double max = std::numeric_limits<std::uint32_t>::max();
    if (value.is_number_float()) {
        // Out-of-range floats have no 32-bit value; truncate only those that fit.
        double number = value.get<double>();
        // Written as a negated range test so that NaN, which fails both comparisons, is rejected
        // too. The bounds allow for truncation: -0.5 becomes 0 and 4294967295.5 becomes
        // 4294967295, while 4294967296.0 throws.
        if (!(number > -1.0 && number < max + 1.0)) throw std::out_of_range("max_threads out of range");
        return static_cast<std::uint32_t>(number);
    }
    // The library counts unsigned numbers as integers as well, so they are excluded here and
    // compared as 64-bit unsigned below.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        auto number = value.get<std::int64_t>();
        if (number < 0 || number > static_cast<std::int64_t>(max)) throw std::out_of_range("max_threads out of range");
        return static_cast<std::uint32_t>(number);
    }
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        throw std::out_of_range("max_threads out of range");
    // Unsigned numbers, and booleans as 0 or 1; other types raise the library's type error.
    return value.get<std::uint32_t>();
}

}  // namespace

// Only an absent key means "not set"; a key that is present with null or text throws.
std::optional<std::uint32_t> parse_max_threads(const json& inner) {
    if (!inner.is_object() || !inner.contains("max_threads")) return std::nullopt;
    return thread_count(inner.at("max_threads"));
}

FrameBufferStyle parse_fb_style(const json& inner) {
    const auto text = member_or_null(inner, "fb_style").get<std::string>();
    if (text == "triple_") return FrameBufferStyle::Triple;
    if (text == "double_") return FrameBufferStyle::Double;
    return FrameBufferStyle::Automatic;
}

EngineConfig parse_engine_config(const std::filesystem::path& file) {
    // `inner` refers into `root`, so `root` has to live until the last setting is read.
    const json root = read_settings_json(file);
    const json& inner = member_or_null(root, "fb_style");
    EngineConfig config;
    config.async_scheduling = member_or_null(inner, "async_scheduling").get<bool>();
    config.max_threads = parse_max_threads(inner);
    config.fb_style = parse_fb_style(inner);
    return config;
}

bool write_engine_config(const EngineConfig& config) {
    json inner = json::object();
    inner["async_scheduling"] = config.async_scheduling;
    // An unset count is written as no key at all, which parse_max_threads() reads back as nullopt.
    if (config.max_threads) inner["max_threads"] = *config.max_threads;
    inner["fb_style"] = fb_style_text(config.fb_style);
    return write_settings_json(settings_file(engine_config_file), json{{"fb_style", std::move(inner)}});
}

EngineConfig load_engine_config() {
    const auto file = settings_file(engine_config_file);
    if (!exists_or_throw(file)) {
        app_logger()->info("Writing New Engine Config File");
        // The result needs no check: if the write failed, the read below throws and the same
        // defaults are returned.
        write_engine_config(EngineConfig{});
    }
    try {
        return parse_engine_config(file);
    } catch (const std::exception& e) {
        app_logger()->error("{}", e.what());
        return EngineConfig{};
    }
}

}  // namespace velmar::utils
