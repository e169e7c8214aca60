#pragma once
// Records shared by the phone remote's server and client: an endpoint and the phone's taps.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace velmar::pres_client {

// An HTTP(S) endpoint; `prefix` goes in front of every request path.
struct HostInfo {
    std::string host;
    std::string port;  // decimal text, such as "443"
    bool https_ = false;
    std::optional<std::string> prefix;
};

// A tap on a position button: its place in its list and the item's text ("jump_", "slow_" or
// "move_" and a name).
struct CurrentControl {
    std::int32_t index = 0;
    std::string command;
};

// A tap on a window's "Prev" or "Next" button.
struct WinControl {
    std::string win_name;
    std::string command;
};

// A tap's "index": any JSON number, a fraction truncated toward zero, clamped to the 32-bit range.
// Throws std::runtime_error for a value that is not a number.
std::int32_t control_index(const nlohmann::json& value);

// The "host_info" form: {"host", "port", "https_", "prefix" only when there is one}.
nlohmann::json host_info_json(const HostInfo& info);
// Throws nlohmann::json::exception on a missing or mistyped member.
HostInfo host_info_from_json(const nlohmann::json& json);

}  // namespace velmar::pres_client
