#pragma once
// The popup base and the one queue of popups: only the front popup is shown; the next opens on
// the frame after its predecessor closed.
#include "ui/layer/ui_call_guard.hpp"

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace velmar::vosk {
class IAppService;
}

namespace velmar::ui {

class IPopUp {
public:
    IPopUp(std::string_view name, bool modal) : name(name), modal(modal) {}
    virtual ~IPopUp() = default;
    IPopUp(const IPopUp&) = delete;
    IPopUp& operator=(const IPopUp&) = delete;

    // The popup's body, between Dear ImGui's begin and end of the popup.
    virtual void exec_code() = 0;

    // One frame of the popup; only the queue calls it.
    void draw_popup();
    // Ends the popup; from inside exec_code only.
    void close_popup();

    const std::string& popup_name() const { return name; }
    bool is_closed() const { return closed; }
    bool has_open_request() const { return open_request; }

    // Filled by the queue at the push; empty until then.
    std::shared_ptr<vosk::IAppService> app_service;

protected:
    std::string name;
    bool open_request = false;
    bool closed = false;
    bool modal = true;

    friend class PopupContext;
};

class PopupContext {
public:
    explicit PopupContext(std::shared_ptr<vosk::IAppService> app_service);
    ~PopupContext();
    PopupContext(const PopupContext&) = delete;
    PopupContext& operator=(const PopupContext&) = delete;

    // From any thread, also from inside a popup's body.
    void push_popup(std::unique_ptr<IPopUp>&& popup);
    // Main thread, once per frame.
    void run_popups();

    std::size_t size() const;

private:
    std::shared_ptr<vosk::IAppService> app_service_;
    // Guards the list only: a body runs without the lock, since it may push.
    mutable std::mutex mutex_;
    std::list<std::unique_ptr<IPopUp>> popups_;
    imgui::ContainedParts contained_;
};

}  // namespace velmar::ui
