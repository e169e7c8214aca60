/*
 * Calls a UI function and, when it throws, has ImGui unwind its open scopes before the failure
 * itself is logged.
 */
#include "ui/ui_call_guard.hpp"

#include "ui/imui_logger.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdarg>
#include <cstdio>
#include <exception>

namespace velmar::imgui {

namespace {

void log_recovery(void*, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    // A longer message is cut to 511 characters plus the terminator.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    get_logger()->warn("UI Recovery: {}", text);
}

void recover(const char* what) {
    ImGui::ErrorCheckEndFrameRecover(log_recovery, nullptr);
    get_logger()->error("UI Function Failed: {}", what);
}

}  // namespace

bool run_guarded(const std::function<void()>& ui) {
    // An empty function counts as success; calling it would throw std::bad_function_call.
    if (!ui) return true;
    try {
        ui();
        return true;
    } catch (const std::exception& e) {
        recover(e.what());
    } catch (...) {
        recover("unknown exception");
    }
    return false;
}

}  // namespace velmar::imgui
