/*
 * Assembles the editor UI around a window and a pipe. Window input goes through a redirector to
 * the Dear ImGui filter, and that filter, once added to the pipe, calls back into the UI state to
 * draw each frame. The pipe owns the filter and may keep it longer than this context, so the
 * filter holds the UI state weakly. Construction and teardown both depend on their order, because
 * several parts refer to each other by plain pointer.
 */
#include "app/ui_context.hpp"

#include "app/app_service_impl.hpp"
#include "app/im_context_base.hpp"
#include "app/ui_service_impl.hpp"
#include "app/window_service.hpp"
#include "backend/system/transform_pipe.hpp"
#include "ui/layer/context_wrap.hpp"
#include "ui/layer/im_filter.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/settings/app_folders.hpp"

#include <imgui.h>

#include <filesystem>
#include <system_error>

namespace velmar::vosk {

std::string imgui_layout_file() {
    // Per user: the program's folder is shared by every user of the build and read-only once
    // installed.
    const auto dir = utils::app_settings_dir();
    if (dir.empty()) return {};
    std::error_code error;
    // A folder that already exists is not an error; the error code keeps a failure from throwing.
    std::filesystem::create_directories(dir, error);
    if (error) {
        utils::app_logger()->warn("Settings Folder {} Not Made {}", dir.string(), error.message());
        return {};
    }
    return (dir / "imgui.ini").string();
}

// The context is made current before anything else uses the library. The holder must outlive the
// UIContext built on it, which keeps only a pointer to it.
std::unique_ptr<ImGuiContextHolder> create_imgui_context() {
    auto holder = std::make_unique<ImGuiContextHolder>();
    holder->context = std::make_shared<imgui::ContextWrap>();
    // The cast needs exactly this pointer type in the std::any and throws std::bad_any_cast
    // otherwise.
    ImGui::SetCurrentContext(std::any_cast<ImGuiContext*>(holder->context->current_imgui_context()));
    holder->context->set_layout_file(imgui_layout_file());
    return holder;
}

void SurfaceInpHandler::set_input_callbacks(const backend::SurfaceInputcallbacks& callbacks) {
    service_->set_input_callbacks(callbacks);
}
bool SurfaceInpHandler::is_full_screen() { return service_->is_full_screen(); }
void SurfaceInpHandler::set_full_screen(bool on) { service_->set_full_screen(on); }
std::vector<std::string> SurfaceInpHandler::list_displays() { return service_->list_displays(); }
std::string SurfaceInpHandler::current_display_name() { return service_->current_display_name(); }
void SurfaceInpHandler::move_to_display(const std::string& name) { service_->move_to_display(name); }

namespace {

// Window input reaches whatever target is set; before that it is dropped.
struct SimpleInputRedirector {
    // Borrowed, and must be set before init_callbacks(), which calls it.
    ui_context::InputHandler* handler = nullptr;
    std::optional<backend::SurfaceInputcallbacks> target;

    // The callbacks capture this object's address, so it must not be copied or moved afterwards;
    // it lives inside the heap-allocated Impl for that reason. Each one looks up the target when
    // an event arrives, so the target can be set or cleared later without registering again.
    void init_callbacks() {
        backend::SurfaceInputcallbacks forward;
        forward.on_key = [this](input::Key_code key, input::Key_action action) {
            // Two checks: there may be no target, and a target may leave single callbacks empty.
            if (target && target->on_key) target->on_key(key, action);
        };
        forward.on_cursor = [this](double x, double y) {
            if (target && target->on_cursor) target->on_cursor(x, y);
        };
        forward.on_mouse_button = [this](input::Mouse_Code button, input::Key_action action) {
            if (target && target->on_mouse_button) target->on_mouse_button(button, action);
        };
        forward.on_scroll = [this](double x, double y) {
            if (target && target->on_scroll) target->on_scroll(x, y);
        };
        forward.on_char = [this](unsigned code) {
            if (target && target->on_char) target->on_char(code);
        };
        handler->set_input_callbacks(forward);
    }
};

}  // namespace

struct UIContext::Impl {
    // The context holder, pipe and back end are borrowed and must stay alive while this context
    // uses them.
    ImGuiContextHolder* imgui_context;
    std::shared_ptr<vid::IFltCreator> flt_creator;
    backend::TransformPipe* pipe;
    AppBackend* backend;
    std::shared_ptr<ui_context::InputHandler> input_handler;
    std::shared_ptr<ImContextBase> im_context;
    SimpleInputRedirector input_redirector;
    std::unique_ptr<ui::UIService> ui_service;

    void init() {
        auto filter = std::make_unique<imgui::ImFilter>(imgui_context->context);
        auto service = std::make_shared<AppServiceImpl>(backend, input_handler);
        im_context = std::make_shared<ImContextBase>(service, flt_creator, velmar::ui::make_std_widget_loader());
        // Done in two steps because the UI state needs the service to be constructed. While the
        // dock windows are being registered, the service therefore has no UI state yet.
        service->set_im_context(im_context);
        ui_service = std::make_unique<ui::UIService>(im_context.get());
        // The filter's callbacks are fetched and set before it is moved into the pipe, after which
        // this pointer is empty.
        input_redirector.target = filter->get_surface_callback();
        filter->set_draw_callback([weak = std::weak_ptr<ImContextBase>(im_context)] {
            // Once the UI state is gone the lock fails and the filter draws nothing through this
            // callback.
            if (auto context = weak.lock()) context->draw_frame();
        });
        pipe->add_filter(std::move(filter));
    }
};

UIContext::UIContext(ImGuiContextHolder& imgui_context, std::shared_ptr<vid::IFltCreator> flt_creator,
                     backend::TransformPipe& pipe, AppBackend& backend,
                     std::shared_ptr<ui_context::InputHandler> input_handler)
    : impl_(std::make_unique<Impl>()) {
    impl_->imgui_context = &imgui_context;
    impl_->flt_creator = std::move(flt_creator);
    impl_->pipe = &pipe;
    impl_->backend = &backend;
    impl_->input_handler = std::move(input_handler);
    // Read from the stored member, because the parameter was moved from on the line above.
    impl_->input_redirector.handler = impl_->input_handler.get();
    impl_->input_redirector.init_callbacks();
    impl_->init();
}

// The UI service goes first, since it holds a plain pointer to the UI state. Input is cut off
// next, and the UI state is released last.
UIContext::~UIContext() {
    impl_->ui_service.reset();
    impl_->input_redirector.target.reset();
    // The window service outlives this context: it must not keep calling into it.
    impl_->input_handler->set_input_callbacks({});
    impl_->im_context.reset();
}

// The reference is valid until this context is destroyed.
ui::IService& UIContext::ui_service() { return *impl_->ui_service; }
std::shared_ptr<ImContextBase> UIContext::im_context() const { return impl_->im_context; }

}  // namespace velmar::vosk
