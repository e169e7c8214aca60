#pragma once
// What the back end asks of the editor UI: message and input boxes, switching the editor off and
// on, and the dock windows' state kept in a workspace folder.
#include "app/backend/file_select.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::vosk::ui {

// A message box; its answer is true for the first button, false for the second.
struct NotificationInfo {
    std::string title;
    std::string message;
    std::string first_button;
    std::optional<std::string> second_button;
};

struct InputField {
    std::string label;
    int kind = 0;  // 1 masks the typed characters
};

struct InputBoxInfo {
    std::string title;
    std::vector<InputField> fields;
    std::string ok_label;
    std::optional<std::string> cancel_label;
};

class IService {
public:
    virtual ~IService() = default;
    virtual void show_input_box(const InputBoxInfo& info, std::function<void(std::vector<std::string>)> on_result) = 0;
    virtual void disable_editor() = 0;
    virtual void enable_editor() = 0;
    // Callable from any thread; the box opens on the main thread.
    virtual void show_notification(const NotificationInfo& info, std::function<void(bool)> on_answer) = 0;
    virtual void select_file(const FileSelectCreateInfo& request) = 0;
    // Every dock window writes (reads) its own state in that folder.
    virtual void save_ui_state(std::string_view folder) = 0;
    virtual void load_ui_state(std::string_view folder) = 0;
};

}  // namespace velmar::vosk::ui
