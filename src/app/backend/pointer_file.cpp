#include "app/backend/pointer_file.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace velmar::vosk {

namespace fs = std::filesystem;
using nlohmann::json;

std::string standard_pointer_text() {
    // nlohmann's object keeps its keys sorted, so "tool_ui" comes first.
    return json{{"workspace", "workspace"}, {"tool_ui", "tool_ui"}}.dump();
}

PointerFile read_pointer_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Text after the value is ignored; a file that cannot be opened reads as empty input, which
    // is the library's parse error.
    json value;
    in >> value;
    PointerFile pointer;
    if (!value.is_object()) return pointer;
    pointer.is_object = true;
    if (value.contains("workspace")) pointer.workspace = value.at("workspace").get<std::string>();
    if (value.contains("tool_ui")) pointer.tool_ui = value.at("tool_ui").get<std::string>();
    return pointer;
}

fs::path member_inside(const fs::path& base, std::string_view member) {
    const fs::path relative(member);
    const auto normal = relative.lexically_normal();
    const bool escapes = relative.has_root_name() || relative.has_root_directory() ||
                         (!normal.empty() && *normal.begin() == "..");
    if (escapes) throw std::runtime_error(fmt::format("Workspace Member Outside Root {}", member));
    return base / normal;
}

}  // namespace velmar::vosk
