#include "utils/files/path_checks.hpp"

#include "utils/logging/app_logger.hpp"
#include "utils/files/fs_status.hpp"

#include <fmt/format.h>

#include <filesystem>

#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmar::utils {

bool check_write_access(const std::string& folder) {
    // mkstemp opens with O_CREAT | O_EXCL under a fresh name: it never opens an existing file.
    std::string probe = (fs::path(folder) / ".write-probe-XXXXXX").string();
    int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        app_logger()->warn("Do not have write access to {}", folder);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    app_logger()->debug("Write access present for {}", folder);
    return true;
}

CheckResult check_regular_file(const std::string& path) {
    auto status = status_or_throw(path);
    CheckResult result;
    if (!fs::exists(status)) {
        result.message = path + " does not exist";
    } else if (!fs::is_regular_file(status)) {
        result.message = path + " is not a regular file";
    } else {
        result.ok = true;
        return result;
    }
    log_path_warning(result.message);
    return result;
}

CheckResult verify_file_name(const std::string& name, const std::vector<std::string>& extensions) {
    if (name.empty()) {
        CheckResult result{false, "Filename cannot be empty"};
        log_path_warning(result.message);
        return result;
    }
    const auto extension = fs::path(name).extension().string();
    for (const auto& allowed : extensions) {
        if (extension == allowed) {
            CheckResult result{true, fmt::format("File Name {} OK", name)};
            app_logger()->debug(spdlog::string_view_t(result.message));
            return result;
        }
    }
    std::string listed;
    for (const auto& allowed : extensions) listed += allowed + " ";
    CheckResult result{false, fmt::format("Only {} files are supported. Change Filename", listed)};
    log_path_warning(result.message);
    return result;
}

void log_path_warning(const std::string& text) { app_logger()->warn(spdlog::string_view_t(text)); }

}  // namespace velmar::utils
