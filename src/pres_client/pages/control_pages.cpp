#include "pres_client/pages/control_pages.hpp"

#include "pres_client/pages/embedded_pages.hpp"

#include <array>
#include <utility>

namespace velmar::pres_client {

std::string control_page_template() { return embedded::control_page_html(); }

std::optional<std::string> page_asset(std::string_view file_name) {
    static constexpr std::array<std::pair<std::string_view, std::string (*)()>, 6> assets{{
        {"style.css", embedded::style_css},
        {"mobile_screens.css", embedded::mobile_screens_css},
        {"tab_screens.css", embedded::tab_screens_css},
        {"topnavbar.js", embedded::topnavbar_js},
        {"create_controls.js", embedded::create_controls_js},
        {"browser_controls_tab.js", embedded::browser_controls_tab_js},
    }};
    for (const auto& [name, text] : assets)
        if (name == file_name) return text();
    return std::nullopt;
}

}  // namespace velmar::pres_client
