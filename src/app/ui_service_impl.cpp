/*
 * Passes the back end's requests for the editor UI on to the UI context. Boxes become popups
 * pushed on its queue, and the user's answer comes back later through the callback moved into the
 * popup, not as a return value. Saving and loading walk the same widget list and hand each widget
 * the folder, so a workspace is restored by giving load_ui_state the folder it was saved to.
 */
#include "app/ui_service_impl.hpp"

#include "app/im_context_base.hpp"
#include "ui/popups/std_popups.hpp"
#include "utils/logging/app_logger.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>

namespace velmar::vosk::ui {

void UIService::show_input_box(const InputBoxInfo& info, std::function<void(std::vector<std::string>)> on_result) {
    context->popup_queue().push_popup(std::make_unique<velmar::ui::InputBoxPopUp>(info, std::move(on_result)));
}

void UIService::disable_editor() { context->disable_editor(); }
void UIService::enable_editor() { context->enable_editor(); }

void UIService::show_notification(const NotificationInfo& info, std::function<void(bool)> on_answer) {
    // The queue takes pushes from any thread under its own lock.
    context->popup_queue().push_popup(std::make_unique<velmar::ui::NotificationBox>(info, std::move(on_answer)));
}

void UIService::select_file(const FileSelectCreateInfo&) {
    utils::app_logger()->error("UIService Impl Not Currently Handling Select File");
}

void UIService::save_ui_state(std::string_view folder_text) {
    const std::filesystem::path folder{std::string(folder_text)};
    if (!std::filesystem::exists(folder)) {
        // Missing parent folders are made too. A failure the file system reports leaves as
        // std::filesystem::filesystem_error, itself a std::runtime_error, so one catch covers it
        // and the throw below.
        if (!std::filesystem::create_directories(folder)) {
            const std::string message = fmt::format("Cannot Create Directory for UI {}", folder_text);
            utils::app_logger()->error(message);
            throw std::runtime_error(message);
        }
        utils::app_logger()->info("Directory Created {}", folder_text);
    }
    utils::app_logger()->info("Saving Workspace for UI {}", folder_text);
    for (const auto& widget : context->layouts().all_widgets()) {
        utils::app_logger()->debug("Save Widget {}", widget->window_name());
        widget->save_state(folder);
    }
}

void UIService::load_ui_state(std::string_view folder_text) {
    utils::app_logger()->info("Loading Workspace for UI {}", folder_text);
    // The folder is neither checked nor created here; a missing one reaches each widget's
    // load_state as given.
    const std::filesystem::path folder{std::string(folder_text)};
    for (const auto& widget : context->layouts().all_widgets()) widget->load_state(folder);
}

}  // namespace velmar::vosk::ui
