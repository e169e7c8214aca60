#include "ui/popups/popup.hpp"
#include "ui/layer/centred_popup.hpp"

#include "ui/layer/app_service.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace velmar::ui {

void IPopUp::draw_popup() {
    if (open_request) {
        ImGui::OpenPopup(name.c_str(), 0);
        open_request = false;
    }
    centre_next_popup();
    if (modal) {
        if (!ImGui::BeginPopupModal(name.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            // Dropped by someone else without close_popup: open it again next frame.
            if (!closed) open_request = true;
            return;
        }
    } else if (!ImGui::BeginPopup(name.c_str(), 0)) {
        closed = true;  // clicked away or dismissed with Escape
        return;
    }
    exec_code();
    ImGui::EndPopup();
}

void IPopUp::close_popup() {
    ImGui::CloseCurrentPopup();
    closed = true;
}

PopupContext::PopupContext(std::shared_ptr<vosk::IAppService> app_service) : app_service_(std::move(app_service)) {}

PopupContext::~PopupContext() = default;

void PopupContext::push_popup(std::unique_ptr<IPopUp>&& popup) {
    if (!popup) return;
    popup->app_service = app_service_;
    std::lock_guard lock(mutex_);
    if (popups_.empty()) popup->open_request = true;
    popups_.push_back(std::move(popup));
}

void PopupContext::run_popups() {
    IPopUp* front = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (popups_.empty()) return;
        front = popups_.front().get();
    }
    // Only this thread removes entries, so the front stays alive while its body runs unlocked.
    if (!contained_.run(front->popup_name(), [front] { front->draw_popup(); })) {
        // A popup that cannot draw (a modal that never shows its buttons) is given up, not kept
        // open over everything else.
        if (ImGui::IsPopupOpen(front->popup_name().c_str()))
            ImGui::ClosePopupToLevel(GImGui->BeginPopupStack.Size, true);
        front->closed = true;
    }
    if (!front->closed) return;
    std::unique_ptr<IPopUp> finished;
    {
        std::lock_guard lock(mutex_);
        finished = std::move(popups_.front());
        popups_.pop_front();
        if (!popups_.empty()) popups_.front()->open_request = true;
    }
    // Destroyed outside the lock: a destructor may push too.
}

std::size_t PopupContext::size() const {
    std::lock_guard lock(mutex_);
    return popups_.size();
}

}  // namespace velmar::ui
