#pragma once
// An application service for UI tests: every operation appends its name (and arguments, where it
// has some) to one call list instead of reaching a back end. Thread-safe.
#include "ui/layer/app_service.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::test {

class RecordingAppService final : public vosk::IAppService {
public:
    RecordingAppService();
    ~RecordingAppService() override;

    std::vector<std::string> calls() const;
    bool called(const std::string& call) const;
    void record(std::string call);

    // What the queries answer.
    bool full_screen_state = false;
    std::vector<std::string> displays{"Display 1"};
    // Delivered to select_file's function at once (on the calling thread) when set.
    std::optional<std::string> chosen_path;
    // Without a chosen path: the dialog reports a cancel (a completion without the ok flag).
    bool dialog_cancelled = false;
    std::filesystem::path default_folder = "/tmp";
    // The open workspace's "tool_ui" folder; none: no workspace is open.
    std::optional<std::filesystem::path> workspace_ui;
    bool dx_capture_state = true;
    // Whether set_dx_capture stores the value (false: the write fails).
    bool dx_capture_stored = true;

    std::vector<vosk::ui::FileSelectCreateInfo> file_requests() const;

    // A real back end for panels that edit the scene; the selection is then the back end's own.
    void attach_backend(vosk::AppBackend* backend) { backend_ = backend; }
    vosk::AppBackend* attached_backend() const { return backend_; }

    vosk::AppBackend& backend() override;  // std::logic_error without an attached back end
    std::filesystem::path default_dir() override;
    void set_default_dir(const std::filesystem::path& dir) override;
    bool set_dx_capture(bool on) override;
    bool dx_capture() override;
    vosk::ui::IWorkspace* workspace() override;
    std::optional<std::filesystem::path> workspace_ui_dir() override;
    vosk::ui::IActionTasks* action_tasks() override;
    vosk::ui::IUserProfile* user_profile() override;
    vosk::ui::IDisplayService* display_service() override;
    void select_file(const vosk::ui::FileSelectCreateInfo& request,
                     const std::function<void(vosk::ui::FileRetInfo&&)>& on_choice) override;
    bool is_full_screen() override;
    void full_screen(bool on) override;
    void check_for_updates() override;

    struct Tasks;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<vosk::ui::FileSelectCreateInfo> requests_;
    std::unique_ptr<Tasks> tasks_;
    vosk::AppBackend* backend_ = nullptr;
};

}  // namespace velmar::test
