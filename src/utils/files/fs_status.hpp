#pragma once
// File-system status queries that treat "not found" as an answer and any other error as a failure.
#include <filesystem>

namespace velmar::utils {

// The status of `path`; a missing path gives file_type::not_found. Any other error throws
// std::filesystem::filesystem_error for the operation "exists".
std::filesystem::file_status status_or_throw(const std::filesystem::path& path);

inline bool exists_or_throw(const std::filesystem::path& path) {
    return std::filesystem::exists(status_or_throw(path));
}

}  // namespace velmar::utils
