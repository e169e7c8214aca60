#pragma once
// A folder of the updater's own in the shared temporary folder (mode 0700, a fresh name each run),
// so nobody else can plant or swap the files it downloads, verifies and starts.
#include <filesystem>

namespace velmar::updater {

class PrivateFolder {
public:
    // Throws std::runtime_error when the folder cannot be made.
    explicit PrivateFolder(const std::filesystem::path& parent);
    // Removes the folder and what it holds.
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Creates `path` for writing, failing when anything (a file, a link) already stands there.
// Throws std::runtime_error "Cannot Write File <path>".
int create_new_file(const std::filesystem::path& path);

}  // namespace velmar::updater
