#pragma once
// The folder where the file dialogs start: "default_path" of ".config.json", repaired at start-up
// when the stored folder is gone, and rewritten when the user picks another.
#include "video_filters/resource_save.hpp"

#include <filesystem>
#include <functional>
#include <string>

namespace velmar::vosk {

// The start-up read. A usable stored folder is returned exactly as stored and the file is left
// alone; a missing, unusable or unreadable value is replaced by the desktop work folder (with a
// trailing '/') and the file is rewritten with that single member.
std::string read_default_path();

// Stores `path` (with a trailing '/') in `stored` at once, then in the configuration file, keeping
// its other members. Throws std::out_of_range for an empty path (nothing changes).
v_filter::ResourceResult save_default_path(std::string& stored, const std::filesystem::path& path);

class DefaultDirectory {
public:
    // title, message, button
    using Notify = std::function<void(const std::string&, const std::string&, const std::string&)>;

    DefaultDirectory();
    explicit DefaultDirectory(std::string initial);

    std::filesystem::path get() const { return std::filesystem::path(value_); }
    const std::string& text() const { return value_; }
    // A failure is logged and shown through `notify` ("Default Directory Set Error").
    void set(const std::filesystem::path& path, const Notify& notify);

private:
    std::string value_;
};

}  // namespace velmar::vosk
