#include "utils/files/fs_status.hpp"

namespace velmar::utils {

std::filesystem::file_status status_or_throw(const std::filesystem::path& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec && !std::filesystem::status_known(status)) throw std::filesystem::filesystem_error("exists", path, ec);
    return status;
}

}  // namespace velmar::utils
