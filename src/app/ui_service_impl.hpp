#pragma once
// The back end's way to the editor UI, forwarding to the UI state.
#include "app/backend/ui_service.hpp"

namespace velmar::vosk {

class ImContextBase;

namespace ui {

class UIService final : public IService {
public:
    explicit UIService(ImContextBase* context) : context(context) {}

    void show_input_box(const InputBoxInfo& info, std::function<void(std::vector<std::string>)> on_result) override;
    void disable_editor() override;
    void enable_editor() override;
    void show_notification(const NotificationInfo& info, std::function<void(bool)> on_answer) override;
    void select_file(const FileSelectCreateInfo& request) override;
    // Creates the folder when missing; throws std::runtime_error "Cannot Create Directory for UI {}".
    void save_ui_state(std::string_view folder) override;
    void load_ui_state(std::string_view folder) override;

private:
    ImContextBase* context;
};

}  // namespace ui
}  // namespace velmar::vosk
