#pragma once
// The control page template and the style sheets and scripts it loads, all carried by the program.
#include <optional>
#include <string>
#include <string_view>

namespace velmar::pres_client {

std::string control_page_template();

// The style sheet or script with exactly this file name ("style.css", "topnavbar.js", ...), or none.
std::optional<std::string> page_asset(std::string_view file_name);

}  // namespace velmar::pres_client
