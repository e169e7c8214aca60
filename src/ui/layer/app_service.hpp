#pragma once
// The one door through which menus, dock windows and popups reach the rest of the application.
// Every task object returned is non-null and lives as long as the service.
#include "app/backend/file_select.hpp"
#include "ui/layer/task_interfaces.hpp"

#include <filesystem>
#include <functional>
#include <optional>

namespace velmar::vosk {

class AppBackend;

class IAppService {
public:
    virtual ~IAppService() = default;
    virtual AppBackend& backend() = 0;
    virtual std::filesystem::path default_dir() = 0;
    virtual void set_default_dir(const std::filesystem::path& dir) = 0;
    // False when the setting could not be stored.
    virtual bool set_dx_capture(bool on) = 0;
    virtual bool dx_capture() = 0;
    virtual ui::IWorkspace* workspace() = 0;
    virtual std::optional<std::filesystem::path> workspace_ui_dir() = 0;
    virtual ui::IActionTasks* action_tasks() = 0;
    virtual ui::IUserProfile* user_profile() = 0;
    virtual ui::IDisplayService* display_service() = 0;
    // Returns at once; the function is called (on another thread) only when the user confirms a
    // choice, never on cancel.
    virtual void select_file(const ui::FileSelectCreateInfo& request,
                             const std::function<void(ui::FileRetInfo&&)>& on_choice) = 0;
    virtual bool is_full_screen() = 0;
    virtual void full_screen(bool on) = 0;
    virtual void check_for_updates() = 0;
};

}  // namespace velmar::vosk
