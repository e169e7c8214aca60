/*
 * Derives the per-user folders from HOME and XDG_CONFIG_HOME and creates what is missing on the
 * way. The lookups are chained: log_file_path() goes through log_dir_path(), which like
 * config_file_path() goes through default_config_dir(), so asking for a file also makes its parent
 * folders. Nothing is cached, so each call reads the environment and queries the disk again. An
 * unknown base folder gives an empty path or nullopt, whereas a folder that cannot be created
 * throws std::filesystem::filesystem_error.
 */
#include "utils/settings/app_folders.hpp"

#include "utils/logging/app_logger.hpp"
#include "utils/files/fs_status.hpp"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace velmar::utils {

namespace {

// getenv returns null for an unset variable, and a std::string must not be built from null; unset
// and empty therefore read the same.
std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An unset or relative HOME gives an empty path, since an empty path is not absolute; callers test
// for that before appending to it.
fs::path home_dir() {
    fs::path home = env_text("HOME");
    return home.is_absolute() ? home : fs::path();
}

// $XDG_CONFIG_HOME when it is an absolute path (the XDG rule), else ~/.config.
fs::path config_home() {
    fs::path xdg = env_text("XDG_CONFIG_HOME");
    if (xdg.is_absolute()) return xdg;
    auto home = home_dir();
    return home.empty() ? fs::path() : home / ".config";
}

// The value of `key` in user-dirs.dirs: a quoted "$HOME/..." or absolute path.
fs::path user_dir_entry(const fs::path& dirs_file, std::string_view key, const fs::path& home) {
    std::ifstream in(dirs_file);
    std::string line;
    while (std::getline(in, line)) {
        std::string_view text(line);
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        // The key must be followed directly by "=", so a longer name that merely begins with `key`
        // is skipped. When the line ends right after the key, substr gives an empty view and does
        // not throw.
        if (!text.starts_with(key) || text.substr(key.size(), 1) != "=") continue;
        text.remove_prefix(key.size() + 1);
        if (text.size() < 2 || text.front() != '"') continue;
        auto close = text.find('"', 1);
        if (close == std::string_view::npos) continue;
        std::string_view value = text.substr(1, close - 1);
        // With home "/home/u", the value "$HOME/Desk" loses five characters, then its slash, and
        // gives "/home/u/Desk". The slashes have to go because appending an absolute path with
        // operator/ would replace `home`. A bare "$HOME" gives `home` itself.
        if (value.starts_with("$HOME")) {
            if (home.empty()) continue;
            value.remove_prefix(5);
            while (value.starts_with("/")) value.remove_prefix(1);
            return value.empty() ? home : home / fs::path(std::string(value));
        }
        fs::path path{std::string(value)};
        if (path.is_absolute()) return path;
    }
    return {};
}

// Opening for output truncates, so callers first check that no regular file of that name exists.
bool create_empty_file(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    return static_cast<bool>(out);
}

}  // namespace

fs::path appdata_dir() {
    auto dir = config_home();
    if (dir.empty()) app_logger()->warn("Cannot read path for AppData Path");
    return dir;
}

fs::path app_settings_dir() {
    auto dir = appdata_dir();
    return dir.empty() ? dir : dir / "Orvanta";
}

std::optional<std::string> default_config_dir() {
    auto appdata = config_home();
    if (appdata.empty()) {
        app_logger()->warn("Cannot read default config path from Windows");
        return std::nullopt;
    }
    app_logger()->debug("Default config path read from windows success");
    auto dir = appdata / ".dodozivuzi";
    if (!exists_or_throw(dir)) {
        // A fresh account may have no ~/.config yet.
        fs::create_directories(dir);
        app_logger()->debug("Created default config directory");
    }
    return dir.string();
}

std::optional<std::string> config_file_path() {
    auto dir = default_config_dir();
    if (!dir) return std::nullopt;
    auto file = fs::path(*dir) / ".config.json";
    // This test protects a configuration that already has content: creation is reached only when
    // there is no regular file here.
    if (fs::is_regular_file(status_or_throw(file))) return file.string();
    if (!create_empty_file(file)) {
        app_logger()->warn("Cannot create config file");
        return std::nullopt;
    }
    app_logger()->debug("Config file created successfully");
    return file.string();
}

std::optional<std::string> log_dir_path() {
    auto dir = default_config_dir();
    if (!dir) return std::nullopt;
    auto log_dir = fs::path(*dir) / ".voskeditorlog";
    if (!exists_or_throw(log_dir)) {
        // A single-level create is enough, because default_config_dir() has already made the
        // parent.
        fs::create_directory(log_dir);
        app_logger()->debug("Created directory {}", log_dir.string());
    }
    return log_dir.string();
}

std::optional<std::string> log_file_path() {
    const auto log_dir = log_dir_path();
    if (!log_dir) return std::nullopt;
    auto file = fs::path(*log_dir) / ".dodozivuzi.log";
    // An existing log is kept: the rotating sink appends to it.
    if (!fs::is_regular_file(status_or_throw(file)) && !create_empty_file(file)) {
        app_logger()->warn("Cannot create logfile");
        return std::nullopt;
    }
    return file.string();
}

fs::path desktop_dir() {
    auto home = home_dir();
    // An empty `home` does not end the search: user-dirs.dirs may still hold an absolute path, and
    // only its "$HOME" entries are skipped.
    if (auto config = config_home(); !config.empty()) {
        if (auto desktop = user_dir_entry(config / "user-dirs.dirs", "XDG_DESKTOP_DIR", home); !desktop.empty())
            return desktop;
    }
    return home.empty() ? home : home / "Desktop";
}

std::optional<std::string> default_work_dir() {
    auto desktop = desktop_dir();
    if (desktop.empty()) {
        app_logger()->warn("Cannot read default path from Windows");
        return std::nullopt;
    }
    app_logger()->debug("Default path read from Windows success");
    auto dir = desktop / "dodozivuzi";
    if (!fs::is_directory(status_or_throw(dir))) {
        // A fresh Linux account may have no desktop folder yet.
        fs::create_directories(dir);
        app_logger()->debug("Created directory {}", dir.string());
    }
    return dir.string();
}

std::string executable_dir() {
    // On Linux this link points to the running binary, so the result depends neither on the
    // working directory nor on how the program was started.
    auto exe = fs::read_symlink("/proc/self/exe");
    app_logger()->info("Executable Path is {}", exe.string());
    return exe.parent_path().string();
}

}  // namespace velmar::utils
