#pragma once
// Editor panels over a real back end on the headless device, drawn frame by frame without a
// window: items are worked by their Dear ImGui ids, the mouse by positions found by hovering.
#include "app/backend/backend_fixture.hpp"
#include "support/recording_app_service.hpp"
#include "support/ui_driver.hpp"
#include "ui/popups/popup.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmar::test {

// Ids as Dear ImGui derives them from labels, numbers and pointers under a seed.
inline ImGuiID id_of(ImGuiID seed, std::string_view label) { return ImHashStr(label.data(), label.size(), seed); }
inline ImGuiID id_of(ImGuiID seed, const char* label) { return id_of(seed, std::string_view(label)); }
inline ImGuiID id_of(ImGuiID seed, const std::string& label) { return id_of(seed, std::string_view(label)); }
inline ImGuiID id_of(ImGuiID seed, int number) { return ImHashData(&number, sizeof(number), seed); }
inline ImGuiID id_of(ImGuiID seed, const void* pointer) { return ImHashData(&pointer, sizeof(pointer), seed); }
template <class First, class... Rest>
ImGuiID id_of(ImGuiID seed, First first, Rest... rest) {
    return id_of(id_of(seed, first), rest...);
}

inline ImGuiID window_id(const std::string& window) {
    ImGuiWindow* found = ImGui::FindWindowByName(window.c_str());
    return found ? found->ID : 0;
}

class PanelTest : public AppBackendTest {
protected:
    // Where the library's named keys sit in the key array for these tests.
    static constexpr int key_base = 300;

    void SetUp() override {
        AppBackendTest::SetUp();
        service->attach_backend(app.get());
        popups = std::make_unique<ui::PopupContext>(service);
        for (int key = 0; key < ImGuiKey_COUNT; ++key) ImGui::GetIO().KeyMap[key] = key_base + key;
    }
    void TearDown() override {
        // Popups may hold scene objects, which must go before the render back end.
        popups.reset();
        service->attach_backend(nullptr);
        AppBackendTest::TearDown();
    }

    vosk::AppBackend& backend() { return *app; }
    engine_system::GameScene& scene() { return app->creation_context.scene(); }
    void select(const std::shared_ptr<engine::IGameObject>& object) { app->editor_canvas.selected_object = object; }

    // One frame of `body` inside the window "T", placed at the top left and tall.
    std::function<void()> in_window(std::function<void()> body) {
        return [body = std::move(body)] {
            ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
            ImGui::SetNextWindowSize(ImVec2(1200, 2900), ImGuiCond_Always);
            ImGui::Begin("T");
            body();
            ImGui::End();
        };
    }

    // Runs `ui` with popups after it, as the editor frame does.
    void frame(const std::function<void()>& ui) {
        driver.frame([&] {
            ui();
            popups->run_popups();
        });
    }
    void activate(ImGuiID id, const std::function<void()>& ui) {
        ImGui::ActivateItem(id);
        frame(ui);
    }
    // Types into a text field or the typing mode of a drag field or slider; the text replaces
    // what was there. The field stays active until `release`.
    void type(ImGuiID id, std::string_view text, const std::function<void()>& ui) {
        ImGui::ActivateItem(id);
        GImGui->NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
        frame(ui);
        ImGui::GetIO().AddInputCharactersUTF8(std::string(text).c_str());
        frame(ui);
    }
    void press_key(ImGuiKey_ key, const std::function<void()>& ui) {
        ImGui::GetIO().KeysDown[key_base + key] = true;
        frame(ui);
        ImGui::GetIO().KeysDown[key_base + key] = false;
        frame(ui);
    }
    void backspace(const std::function<void()>& ui) { press_key(ImGuiKey_Backspace, ui); }
    void release(const std::function<void()>& ui) {
        ImGui::ClearActiveID();
        frame(ui);
    }
    // The window of the popup opened last, or empty.
    std::string top_popup() const {
        const auto& stack = GImGui->OpenPopupStack;
        if (stack.empty() || !stack.back().Window) return {};
        return stack.back().Window->Name;
    }
    // Everything drawn as text in window "T" during one frame of `body`, one line per row (the
    // library ends its log at the end of any other window, so `body` must open none).
    std::string drawn_text(const std::function<void()>& body) {
        std::string text;
        frame(in_window([&] {
            ImGui::LogToBuffer();
            body();
            text = GImGui->LogBuffer.c_str();
            ImGui::LogFinish();
        }));
        return text;
    }

    // The mouse: moved, pressed and released over a frame each.
    void mouse(float x, float y, bool down, const std::function<void()>& ui) {
        ImGui::GetIO().MousePos = ImVec2(x, y);
        ImGui::GetIO().MouseDown[0] = down;
        frame(ui);
    }
    // Where the item `id` shows: the first mouse row (every 2 pixels at x) that hovers it.
    std::optional<float> row_of(ImGuiID id, float x, const std::function<void()>& ui) {
        for (float y = 0.0f; y < 700.0f; y += 2.0f) {
            mouse(x, y, false, ui);
            if (GImGui->HoveredId == id) return y;
        }
        return std::nullopt;
    }
    void set_open(const std::string& window, ImGuiID node, bool open) {
        ImGui::FindWindowByName(window.c_str())->StateStorage.SetInt(node, open ? 1 : 0);
    }

    std::shared_ptr<RecordingAppService> service = std::make_shared<RecordingAppService>();
    UiDriver driver{1280.0f, 3000.0f};
    std::unique_ptr<ui::PopupContext> popups;
};

}  // namespace velmar::test
