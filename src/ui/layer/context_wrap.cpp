#include "ui/layer/context_wrap.hpp"

#include <imgui.h>

namespace velmar::imgui {

ContextWrap::ContextWrap() {
    // Against the installed library's own version: a fixed older version string would abort.
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();  // becomes current only when none is
}

ContextWrap::~ContextWrap() {
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
}

std::any ContextWrap::current_imgui_context() const { return ImGui::GetCurrentContext(); }

void ContextWrap::set_layout_file(std::string path) {
    layout_file_ = std::move(path);
    ImGui::GetIO().IniFilename = layout_file_.empty() ? nullptr : layout_file_.c_str();
}

}  // namespace velmar::imgui
