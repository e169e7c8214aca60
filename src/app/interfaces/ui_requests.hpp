#pragma once
// What the back end asks of the editor's message and input boxes.
#include <optional>
#include <string>
#include <vector>

namespace velmar::ui {

struct NotificationInfo {
    std::string title;
    std::string message;
    std::string ok_label;
    std::optional<std::string> cancel_label;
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

}  // namespace velmar::ui
