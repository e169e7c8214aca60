#pragma once
// Drives one popup queue frame by frame and reads back the text each frame drew (labels, plain
// texts and the contents of text fields) from the glyph quads of the frame's draw data.
#include "support/recording_app_service.hpp"
#include "support/ui_driver.hpp"
#include "ui/popups/popup.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace velmar::test {

class PopupFrames {
public:
    explicit PopupFrames(std::shared_ptr<RecordingAppService> service = std::make_shared<RecordingAppService>())
        : service(std::move(service)), popups(this->service) {}

    void push(std::unique_ptr<velmar::ui::IPopUp> popup) {
        front_name_ = popup->popup_name();
        popups.push_popup(std::move(popup));
        frame();  // opens it
        frame();  // an auto-sized window is drawn from its second frame on
    }
    // One frame; the text it drew.
    const std::string& frame() {
        driver.frame(ui());
        text = drawn_text();
        return text;
    }
    // Presses `label` in `window` (the last pushed popup when empty), runs the frame it fires in and one
    // more, so that what the click opened is drawn.
    bool click(std::string_view label, std::string_view window = {}) {
        if (!driver.press(window.empty() ? front_name() : std::string(window), label)) return false;
        frame();
        frame();
        return true;
    }
    bool type(std::string_view label, std::string_view utf8) {
        if (!driver.type_into(front_name(), label, utf8, ui())) return false;
        frame();
        return true;
    }
    bool drawn(std::string_view needle) const { return text.find(needle) != std::string::npos; }
    bool shown(std::string_view window) const { return driver.window_active(window); }
    std::string front_name() const { return front_name_; }

    std::shared_ptr<RecordingAppService> service;
    UiDriver driver;
    velmar::ui::PopupContext popups;

    // The text the last frame drew, of one window only when named. Each glyph quad carries its
    // glyph's texture corner; blanks are read from the pen's advance, and a new line starts where
    // the pen goes down or back.
    static std::string drawn_text(std::string_view window = {}) {
        ImFont* font = ImGui::GetFont();
        std::map<std::pair<float, float>, const ImFontGlyph*> glyphs;
        for (const auto& glyph : font->Glyphs)
            if (glyph.Visible) glyphs.emplace(std::pair(glyph.U0, glyph.V0), &glyph);
        const float blank = font->FindGlyph(' ')->AdvanceX;
        std::string out;
        const ImDrawData* data = ImGui::GetDrawData();
        if (!data) return out;
        const ImGuiWindow* only = window.empty() ? nullptr : ImGui::FindWindowByName(std::string(window).c_str());
        for (int l = 0; l < data->CmdListsCount; ++l) {
            if (only && data->CmdLists[l] != only->DrawList) continue;
            const auto& vertices = data->CmdLists[l]->VtxBuffer;
            float pen_x = 0, pen_y = -1;
            for (int i = 0; i + 3 < vertices.Size; ++i) {
                const auto found = glyphs.find(std::pair(vertices[i].uv.x, vertices[i].uv.y));
                if (found == glyphs.end()) continue;
                const ImFontGlyph& glyph = *found->second;
                if (vertices[i + 2].uv.x != glyph.U1 || vertices[i + 2].uv.y != glyph.V1) continue;
                const float x = vertices[i].pos.x - glyph.X0;
                const float y = vertices[i].pos.y - glyph.Y0;
                if (y != pen_y || x < pen_x - 0.5f) {
                    out += '\n';
                } else {
                    for (int n = static_cast<int>(std::lround((x - pen_x) / blank)); n > 0; --n) out += ' ';
                }
                out += static_cast<char>(glyph.Codepoint);
                pen_x = x + glyph.AdvanceX;
                pen_y = y;
                i += 3;
            }
        }
        return out;
    }

private:
    std::function<void()> ui() {
        return [this] {
            popups.run_popups();
        };
    }

    std::string text;
    std::string front_name_;
};

}  // namespace velmar::test
