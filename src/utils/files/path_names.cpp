#include "utils/files/path_names.hpp"

#include <filesystem>

namespace velmar::utils {

std::string with_separator(std::string folder) {
    // The platform's separator: a backslash here would become part of the file's name.
    constexpr char separator = std::filesystem::path::preferred_separator;
    if (folder.empty() || folder.back() != separator) folder += separator;
    return folder;
}

std::string file_stem(std::string_view name) { return std::filesystem::path(name).stem().string(); }

bool is_plain_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace velmar::utils
