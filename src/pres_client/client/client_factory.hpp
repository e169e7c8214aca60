#pragma once
// Making the phone-remote client for the connection mode the user picked.
#include "pres_client/common/present_client.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::pres_client {

inline constexpr std::string_view relay_mode = "Online Through Brakton";
inline constexpr std::string_view local_mode = "Through Local";

// The modes in the order they are offered: relay, then local.
std::vector<std::string> connection_modes();

// Exactly the relay mode's text gives a client of the relay endpoint (HTTPS, port 443, its host a
// setting); any other text a local client with its own server on port 5000. Every failure leaves
// as an exception.
std::unique_ptr<IPresentClient> create_presentation_client(const std::shared_ptr<IPresentQuery>& query,
                                                           std::string_view mode,
                                                           std::chrono::milliseconds poll_interval);

}  // namespace velmar::pres_client
