#pragma once
// The pointer file ("<root stem>.wbkt") at the top of a workspace root: where, relative to
// itself, the workspace folder and the UI-state folder are.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmar::vosk {

struct PointerFile {
    bool is_object = false;  // any other JSON value names nothing
    std::optional<std::string> workspace;
    std::optional<std::string> tool_ui;
};

// The 45 bytes written for a root: {"tool_ui":"tool_ui","workspace":"workspace"}.
std::string standard_pointer_text();

// Throws the JSON library's parse error for an unreadable or non-JSON file, and its type error
// for a member that is not a string.
PointerFile read_pointer_file(const std::filesystem::path& file);

// `base` joined with `member` when the member is a relative path that stays inside `base`;
// otherwise std::runtime_error "Workspace Member Outside Root {}".
std::filesystem::path member_inside(const std::filesystem::path& base, std::string_view member);

}  // namespace velmar::vosk
