/*
 * Makes a name fit a key/value line, so that "a;b" becomes "a_b", and stores a colour as a JSON
 * object of four doubles under the given key.
 */
#include "workspace/assets/record_writers.hpp"

namespace velmar::workspace {

std::string line_safe_name(std::string_view name) {
    std::string safe(name);
    for (auto& c : safe) {
        if (c == ';' || c == '\n') c = '_';
    }
    return safe;
}

void write_color_json(nlohmann::json& object, const std::string& key, const std::array<float, 4>& rgba) {
    object[key] = {{"R", static_cast<double>(rgba[0])},
                   {"G", static_cast<double>(rgba[1])},
                   {"B", static_cast<double>(rgba[2])},
                   {"A", static_cast<double>(rgba[3])}};
}

}  // namespace velmar::workspace
