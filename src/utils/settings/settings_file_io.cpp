/*
 * Locates, reads and writes the JSON settings files for the other settings code. Reading reports
 * problems by exception, writing by a log line and false.
 */
#include "utils/settings/settings_file_io.hpp"

#include "utils/settings/app_folders.hpp"
#include "utils/logging/app_logger.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace velmar::utils {

// An empty folder must stay empty: appending `name` to it would give a path relative to the
// working directory. write_settings_json() recognises the empty path and refuses it.
fs::path settings_file(const std::string& name) {
    auto dir = app_settings_dir();
    return dir.empty() ? dir : dir / name;
}

nlohmann::json read_settings_json(const fs::path& file) {
    std::ifstream in;
    // Set before open() so that a file that cannot be opened throws too. Reaching the end does not
    // throw, as the iterators read the buffer directly.
    in.exceptions(std::ios::failbit | std::ios::badbit);
    in.open(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
}

bool write_settings_json(const fs::path& file, const nlohmann::json& value) {
    if (file.empty()) {
        app_logger()->error("Cannot write settings: no settings folder");
        return false;
    }
    // Serialised before the file is opened: dump() throws on text that is not valid UTF-8, and by
    // then truncation would have destroyed the old settings.
    std::string text;
    try {
        text = value.dump();
    } catch (const nlohmann::json::exception& e) {
        app_logger()->error("Cannot write {}: {}", file.string(), e.what());
        return false;
    }
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        app_logger()->error("Cannot create directory {}: {}", file.parent_path().string(), ec.message());
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered bytes, so a failure at that point is still seen by the test
    // below.
    out.close();
    if (!out) {
        app_logger()->error("Cannot write {}: {}", file.string(), std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace velmar::utils
