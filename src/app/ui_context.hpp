#pragma once
// Ties the editor's Dear ImGui layer to the primary window: the application service, the UI
// state and the UI service, window input routed to Dear ImGui, and the editor drawn as the
// primary pipe's output filter.
#include "app/backend/ui_service.hpp"
#include "backend/device/window_surface.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar::backend {
class TransformPipe;
}
namespace velmar::imgui {
class ContextWrap;
}
namespace velmar::vosk::vid {
class IFltCreator;
}

namespace velmar::vosk {

class AppBackend;
class AppServiceImpl;
class ImContextBase;

struct ImGuiContextHolder {
    std::shared_ptr<imgui::ContextWrap> context;
};

// A new Dear ImGui context, made current.
// The library's own layout file "imgui.ini" in the per-user settings folder (made when missing);
// empty when there is no such folder.
std::string imgui_layout_file();
std::unique_ptr<ImGuiContextHolder> create_imgui_context();

namespace ui_context {

// The UI's narrow view of the window.
class InputHandler {
public:
    virtual ~InputHandler() = default;
    virtual void set_input_callbacks(const backend::SurfaceInputcallbacks& callbacks) = 0;
    virtual bool is_full_screen() = 0;
    virtual void set_full_screen(bool on) = 0;
    virtual std::vector<std::string> list_displays() = 0;
    virtual std::string current_display_name() = 0;
    virtual void move_to_display(const std::string& name) = 0;
};

}  // namespace ui_context

class IWindowService;

class SurfaceInpHandler final : public ui_context::InputHandler {
public:
    explicit SurfaceInpHandler(IWindowService* service) : service_(service) {}
    void set_input_callbacks(const backend::SurfaceInputcallbacks& callbacks) override;
    bool is_full_screen() override;
    void set_full_screen(bool on) override;
    std::vector<std::string> list_displays() override;
    std::string current_display_name() override;
    void move_to_display(const std::string& name) override;

private:
    IWindowService* service_;
};

class UIContext {
public:
    UIContext(ImGuiContextHolder& imgui_context, std::shared_ptr<vid::IFltCreator> flt_creator,
              backend::TransformPipe& pipe, AppBackend& backend,
              std::shared_ptr<ui_context::InputHandler> input_handler);
    ~UIContext();
    UIContext(const UIContext&) = delete;
    UIContext& operator=(const UIContext&) = delete;

    ui::IService& ui_service();
    std::shared_ptr<ImContextBase> im_context() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmar::vosk
