#pragma once
// The narrow service through which the back end talks to the editor UI. The UI context owns the
// one implementation; callers never delete it through this interface.
#include "app/interfaces/file_select.hpp"
#include "app/interfaces/ui_requests.hpp"

#include <functional>
#include <string>
#include <vector>

namespace velmar::vosk::ui {

class IService {
public:
    virtual void show_input_box(const velmar::ui::InputBoxInfo& info,
                                std::function<void(std::vector<std::string>)> on_result) = 0;
    virtual void disable_editor() = 0;
    virtual void enable_editor() = 0;
    // Safe from any thread: the box reaches the popup queue through its lock.
    virtual void show_notification(const velmar::ui::NotificationInfo& info, std::function<void(bool)> on_answer) = 0;
    virtual void select_file(const FileSelectCreateInfo& request) = 0;
    virtual void save_ui_state(const std::string& folder) = 0;
    virtual void load_ui_state(const std::string& folder) = 0;

protected:
    ~IService() = default;
};

}  // namespace velmar::vosk::ui
