#pragma once
// A request for the native file or folder dialog and the choice it hands back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmar::vosk::ui {

struct FileSelectCreateInfo {
    std::string title;
    bool pick_file = false;  // false: a folder chooser
    std::optional<std::string> initial_folder;
    std::vector<std::string> filters;  // ".json", "*.png", ...
    std::int32_t kind = 1;             // 1 to 10: the file type shown first
};

struct FileRetInfo {
    bool ok = false;
    std::string status;
    std::string path;
};

}  // namespace velmar::vosk::ui
