#pragma once
// The engine configuration "engine_config_" in the settings folder: frame buffering, asynchronous
// pass recording and the recording thread count. Read at start-up; changes apply at the next start.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace velmar::utils {

// Stored as "triple_", "double_" and "automatic_".
enum class FrameBufferStyle : std::int32_t { Triple = 0, Double = 1, Automatic = 2 };

struct EngineConfig {
    bool async_scheduling = true;
    std::optional<std::uint32_t> max_threads;
    FrameBufferStyle fb_style = FrameBufferStyle::Triple;

    bool operator==(const EngineConfig&) const = default;
};

// The start-up read: a missing file is first written with the defaults; a file that cannot be
// read or parsed is logged and yields the defaults (the file is left as it is). Throws "exists"
// when the file's status cannot be queried.
EngineConfig load_engine_config();

// Reads and parses `file`, throwing on any problem.
EngineConfig parse_engine_config(const std::filesystem::path& file);
std::optional<std::uint32_t> parse_max_threads(const nlohmann::json& inner);
FrameBufferStyle parse_fb_style(const nlohmann::json& inner);

// Writes the file, creating the settings folder when missing; false (logged) on failure.
bool write_engine_config(const EngineConfig& config);

}  // namespace velmar::utils
