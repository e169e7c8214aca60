#pragma once
// Checks that popups and back-end commands run on user-chosen files and folders before writing.
#include <string>
#include <vector>

namespace velmar::utils {

struct CheckResult {
    bool ok = false;
    std::string message;
};

// True when a file can be created in `folder`. Probes with a new, uniquely named file, so nothing
// that already lies in the folder is touched.
bool check_write_access(const std::string& folder);

// {true, ""} for an existing regular file, else the reason. Throws "exists" on status errors
// other than "not found".
CheckResult check_regular_file(const std::string& path);

// Whether `name` ends in one of `extensions` (case-sensitive, leading dot included).
CheckResult verify_file_name(const std::string& name, const std::vector<std::string>& extensions);

// Logs `text` at warning level on the program logger.
void log_path_warning(const std::string& text);

}  // namespace velmar::utils
