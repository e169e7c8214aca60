#pragma once
// The look shared by the lists of the assets window: button sizes and the grey of the tiles.
#include <imgui.h>

namespace velmar::ui::assets_look {

inline const ImVec2 category_button{130.0f, 26.0f};
inline const ImVec2 action_button{80.0f, 26.0f};
inline const ImVec2 warning_ok{40.0f, 26.0f};
inline const ImVec2 editor_ok{60.0f, 26.0f};
inline const ImVec2 material_tile{130.0f, 26.0f};
inline const ImVec2 asset_tile{90.0f, 90.0f};
// Tiles of the media lists run four to a row.
inline constexpr int tiles_per_row = 4;

// The tile colours for the tiles drawn while it lives.
class TileColours {
public:
    TileColours() {
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.27f, 0.27f, 0.27f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.30f, 0.30f, 0.30f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.30f, 0.30f, 0.30f, 1.0f));
    }
    ~TileColours() { ImGui::PopStyleColor(3); }
    TileColours(const TileColours&) = delete;
    TileColours& operator=(const TileColours&) = delete;
};

// A tile: a button in the tile colours.
inline bool tile_button(const char* label, const ImVec2& size) {
    TileColours colours;
    return ImGui::Button(label, size);
}

// The text of an empty list, or else the list's heading; whether the entries follow.
inline bool list_heading(bool empty, const char* none_text, const char* heading) {
    if (empty) {
        ImGui::TextUnformatted(none_text);
        return false;
    }
    ImGui::TextUnformatted(heading);
    ImGui::Spacing();
    return true;
}

// Keeps the next tile on the row unless `number` (counted from 1) ends one.
inline void next_tile_place(int number) {
    if (number % tiles_per_row != 0) ImGui::SameLine();
}

// A child region 0.8 of the content width wide and as tall as the space left.
inline bool begin_list_region(const char* id) {
    return ImGui::BeginChild(id, ImVec2(ImGui::GetContentRegionAvail().x * 0.8f, 0.0f));
}

}  // namespace velmar::ui::assets_look
