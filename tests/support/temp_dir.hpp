#pragma once
// Test fixtures: a temporary folder removed at the end, and an environment variable set for a scope.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace velmar::test {

// Writes the text as the whole file, making its folder first.
inline void write_text(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

class ScopedEnv {
public:
    // value == nullopt unsets the variable for the scope.
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Reads a whole file as bytes in a string (empty when missing).
std::string slurp(const std::filesystem::path& file);

}  // namespace velmar::test
