/*
 * Draws the assets window: category buttons on the left and, beside them, the chosen category's
 * "Add New" button and list. run_widgets first moves an image delivered by the file browser into
 * the texture fields, then draws both columns according to `category`. Materials and textures
 * share one table grid, which derives its columns from the widest name and the room available. The
 * lists are fetched again in each frame, so additions and deletions appear without a refresh step.
 * What a dialog has to remember between frames is kept in members.
 */
#include "ui/windows/assets_ui.hpp"
#include "ui/layer/centred_popup.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "backend/wrappers/material.hpp"
#include "backend/core/texture_handles.hpp"
#include "ui/windows/assets_tiles.hpp"
#include "ui/popups/file_select_builder.hpp"
#include "ui/panels/material_editor.hpp"
#include "ui/layer/plain_text.hpp"
#include "ui/popups/popup.hpp"
#include "ui/popups/std_popups.hpp"
#include "utils/logging/app_logger.hpp"
#include "workspace/folder/assets_manager.hpp"

#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace velmar::ui {

using namespace assets_look;

namespace {

// An upper limit; columns_for goes below it when the region is narrow.
constexpr int grid_columns = 5;

// A tile as wide as the widest name needs, and never narrower than `least`.
ImVec2 tile_for(ImVec2 least, const std::vector<std::string>& names) {
    // The padding counts on both sides. With a FramePadding of 4, a name 150 pixels wide raises a
    // 130-pixel tile to 158, while one of 90 pixels leaves it at 130. The `true` below leaves out
    // text after "##", as a button does when it shows its label.
    const float padding = 2.0f * ImGui::GetStyle().FramePadding.x;
    for (const auto& name : names) least.x = std::max(least.x, ImGui::CalcTextSize(name.c_str(), nullptr, true).x + padding);
    return least;
}

// The width a tile has in a column of its own.
float one_column_room(ImGuiTableFlags flags) {
    const ImGuiStyle& style = ImGui::GetStyle();
    // A region 400 pixels wide with a cell padding of 4 and a scrollbar of 14 leaves 400 - 8 - 14
    // = 378.
    float room = ImGui::GetContentRegionAvail().x - 2.0f * style.CellPadding.x;
    if (flags & ImGuiTableFlags_ScrollY) room -= style.ScrollbarSize;
    // A button reads a width of zero as "fit the label" and a negative one as "align to the right
    // edge", so the result is kept at 1 or more.
    return std::max(room, 1.0f);
}

// As many columns of `tile_width` as the region has room for, at most five and at least one.
std::size_t columns_for(float tile_width, ImGuiTableFlags flags) {
    const ImGuiStyle& style = ImGui::GetStyle();
    // The width one column takes up: the tile, its padding on both sides and the gap to the next
    // column.
    const float cell = tile_width + 2.0f * style.CellPadding.x + style.ItemSpacing.x;
    // The padding that one_column_room took off is added back, and one gap too, because the last
    // column needs none behind it. With 378 pixels of room, tiles of 130, a padding of 4 and a
    // spacing of 8, this is 394 / 146, which truncates to 2 columns. A region narrower than one
    // tile gives 0, which the clamp raises to 1.
    const int fit = static_cast<int>((one_column_room(flags) + 2.0f * style.CellPadding.x + style.ItemSpacing.x) / cell);
    return static_cast<std::size_t>(std::clamp(fit, 1, grid_columns));
}

// A tile of `size` shrunk to the room its cell has; the name goes on it when it fits there, else
// under it, wrapped to the tile's width. Returns whether the name is left to go under the tile.
bool named_tile(const std::string& name, const std::string& id, ImVec2 size) {
    // tile_for has already made the tile wide enough for the widest name, so a name fails to fit
    // only when draw_grid narrowed the tile to the room of a single column. `id` is not part of
    // the measurement.
    const bool fits = ImGui::CalcTextSize(name.c_str(), nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x <= size.x;
    // The label stays (it is the tile's id); only its text is hidden when it goes under the tile.
    if (!fits) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
    tile_button((name + id).c_str(), size);
    if (!fits) ImGui::PopStyleColor();
    return !fits;
}

void name_under_tile(const std::string& name) {
    // The width comes from the last item, so the tile has to be that item when this is called. The
    // wrap position is counted from the window's left edge, hence the cursor's x is added.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(ImGui::GetItemRectSize().x, 1.0f));
    plain_text(name);
    ImGui::PopTextWrapPos();
}

// A grid of `items`, up to five to a row, as many as tiles of `tile_width` fit, each tile with a
// right-click menu of its own. `tile` draws a cell and says whether it drew one; `menu` is the
// body of the tile's context popup; `under` what follows the tile in its cell.
template <class Item, class Tile, class Menu, class Under>
void draw_grid(ImGuiTableFlags flags, float tile_width, const std::vector<Item>& items, Tile tile, Menu menu,
               Under under) {
    // Both values are measured before BeginTable, while the available width is still that of the
    // whole region.
    const std::size_t columns = columns_for(tile_width, flags);
    const float width = std::min(tile_width, one_column_room(flags));
    // EndTable may be called only after a BeginTable that returned true, so a clipped table leaves
    // here.
    if (!ImGui::BeginTable("MaterialList", static_cast<int>(columns), flags)) return;
    // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, the last with one tile. No items
    // give no rows, and columns_for never returns 0, so the division is defined.
    const std::size_t rows = (items.size() + columns - 1) / columns;
    for (std::size_t row = 0; row < rows; ++row) {
        ImGui::TableNextRow();
        for (std::size_t column = 0; column < columns; ++column) {
            const std::size_t index = row * columns + column;
            // Ends a last row that is not full; with 7 items in 3 columns it stops at index 7.
            if (index >= items.size()) break;
            ImGui::TableNextColumn();
            // Tiles may carry equal labels, and material tiles all use the id "###material", so
            // the index is what keeps their clicks and menus apart.
            ImGui::PushID(static_cast<int>(index));
            ImGui::PushID(1);
            const bool drawn = tile(items[index], width);
            ImGui::PopID();
            // An empty cell has no item of its own to hang a menu on.
            if (drawn && ImGui::BeginPopupContextItem()) {
                menu(items[index]);
                ImGui::EndPopup();
            }
            // The caption comes after the menu, because BeginPopupContextItem attaches to the last
            // item, which has to be the tile and not the text below it.
            if (drawn) under(items[index]);
            ImGui::PopID();
        }
    }
    ImGui::EndTable();
}

// Draws nothing until OpenPopup was called with the same `id` in the same ID scope. OK closes only
// this warning, not the dialog it is nested in.
void empty_warning(const char* id, const char* text) {
    if (!::velmar::ui::begin_centred_modal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::Spacing();
    ImGui::TextUnformatted(text);
    ImGui::Spacing();
    if (ImGui::Button("OK", warning_ok)) ImGui::CloseCurrentPopup();
    ImGui::Spacing();
    ImGui::EndPopup();
}

}  // namespace

AssetsUI::AssetsUI(std::string_view name, std::optional<MediaCreationAccess> media)
    : WidgetInterface(name), media_(media) {}

AssetsUI::~AssetsUI() = default;

assets::AssetsManager* AssetsUI::assets_manager() {
    // Null without a service or while the back end holds no manager, so callers test it. The
    // pointer owns nothing and is asked for anew at each use instead of being stored.
    return app_service ? app_service->backend().assets_manager.get() : nullptr;
}

MediaCreationAccess AssetsUI::media_access() {
    // Access given to the constructor takes precedence over the service's. With neither, the
    // caller gets a default-constructed one and has to test its members before use.
    if (media_) return *media_;
    return app_service ? media_creation_access(*app_service) : MediaCreationAccess{};
}

// Only deposits the path; the text fields change when take_chosen_image runs at the start of
// run_widgets.
void AssetsUI::on_texture_chosen(std::string path) { chosen_image_.deliver(std::move(path)); }

void AssetsUI::take_chosen_image() {
    const auto path = chosen_image_.take();
    if (!path) return;
    texture_path = *path;
    // The file's stem becomes the suggested name and replaces whatever was typed before:
    // "/pics/wood.png" gives "wood". The user can still edit it before confirming.
    texture_name = std::filesystem::path(*path).stem().string();
}

void AssetsUI::run_widgets() {
    // Comes before any drawing, so the texture dialog shows the new path and name in this same
    // frame.
    take_chosen_image();
    ImGui::BeginChild("AssetsList");
    ImGui::Spacing();
    draw_categories();
    ImGui::SameLine(0.0f, 5.0f);
    draw_category_values();
    ImGui::EndChild();
}

void AssetsUI::draw_categories() {
    static constexpr std::pair<const char*, Category> buttons[] = {
        {"Material", materials},         {"Textures", textures},          {"Meshes", meshes},
        {"Media Sources", media_sources}, {"Media Sinks", media_sinks},    {"Media Players", media_players},
        {"Media Streamers", media_streamers},
    };
    ImGui::BeginChild("Assets Category", ImVec2(175.0f, 0.0f));
    // A press only sets `category`. This column is drawn before the values, so the new choice is
    // already shown in the same frame, and it stays until another button is pressed.
    for (const auto& [label, shown] : buttons)
        if (ImGui::Button(label, category_button)) category = shown;
    ImGui::EndChild();
}

void AssetsUI::draw_category_values() {
    ImGui::BeginChild("Assets Value");
    const auto header = [](const char* text) {
        ImGui::TextUnformatted(text);
        ImGui::Spacing();
        ImGui::Separator();
        ImGui::Spacing();
    };
    const auto before_list = [] {
        ImGui::Spacing();
        ImGui::Spacing();
    };
    switch (category) {
    case materials:
        header(" Materials");
        add_new_material();
        before_list();
        list_materials();
        break;
    case textures:
        header(" Textures");
        add_new_texture();
        before_list();
        list_textures();
        break;
    case meshes:
        header(" Meshes");
        ImGui::Button("Add New", action_button);  // meshes come only with imported models
        before_list();
        list_meshes();
        break;
    case media_sources:
        header("Media Sources");
        // The button stands first in the condition so that it is drawn even without a popup
        // context; a press then does nothing.
        if (ImGui::Button("Add New", action_button) && popups)
            popups->push_popup(std::make_unique<SourcesSelect>(*popups, nullptr, media_));
        before_list();
        list_sources();
        break;
    case media_sinks:
        header("Media Sinks");
        if (ImGui::Button("Add New", action_button) && popups)
            popups->push_popup(std::make_unique<SinksSelect>(*popups, media_));
        before_list();
        list_sinks();
        break;
    default:
        break;
    }
    ImGui::EndChild();
}

void AssetsUI::add_new_material() {
    // The press opens the popup once, and the begin below draws it in each frame until it is
    // closed. Both use the same id and have to stay in the same ID scope.
    if (ImGui::Button("Add New", action_button)) ImGui::OpenPopup("AddNewMaterial");
    if (!::velmar::ui::begin_centred_modal("AddNewMaterial")) return;
    ImGui::TextUnformatted("Material Type: ");
    ImGui::SameLine();
    if (ImGui::Button(material_type.data(), category_button)) ImGui::OpenPopup("ChooseMatType");
    if (ImGui::BeginPopup("ChooseMatType")) {
        // The store makes every material alike; the type is only the selector's label.
        for (const auto& type : material_types)
            if (ImGui::Selectable(type.c_str())) material_type = type;
        ImGui::EndPopup();
    }
    ImGui::Spacing();
    ImGui::InputText(" Material Name", material_name.data(), material_name.size());
    ImGui::Spacing();
    if (ImGui::Button("Confirm", action_button)) {
        // The dialog closes whether or not there is a manager; without one, no material is added.
        ImGui::CloseCurrentPopup();
        if (auto* manager = assets_manager()) manager->material_store().add_material(material_name.view());
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", action_button)) ImGui::CloseCurrentPopup();
    ImGui::Spacing();
    ImGui::EndPopup();
}

void AssetsUI::add_new_texture() {
    if (ImGui::Button("Add New", action_button)) ImGui::OpenPopup("ChooseTextureImage");
    if (!::velmar::ui::begin_centred_modal("ChooseTextureImage", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    if (ImGui::Button("Choose Image", category_button)) {
        _convert::FileSelectBuilder builder;
        builder.service = app_service;
        builder.info.title = "Choose Image";
        builder.info.pick_file = true;
        builder.info.filters = {".jpg", ".jpeg", ".png", ".bmp"};
        builder.info.kind = 7;  // the dialog's "Images"
        // The browser answers in a later frame. The callback holds a shared handle and not `this`,
        // and the path waits there until take_chosen_image collects it.
        UIEvent<std::string> chosen = chosen_image_.share();
        builder.on_selected = [chosen](std::string path) mutable { chosen.deliver(std::move(path)); };
        builder.open_file_explorer();
    }
    ImGui::Spacing();
    // Read-only, so the path comes only from the browser, whose choice also fills in the name.
    ImGui::InputText(" Image", texture_path.data(), texture_path.size(), ImGuiInputTextFlags_ReadOnly);
    ImGui::Spacing();
    ImGui::InputText(" Texture Name", texture_name.data(), texture_name.size());
    ImGui::Spacing();
    if (ImGui::Button("Confirm", action_button)) confirm_texture();
    ImGui::SameLine();
    if (ImGui::Button("Cancel", action_button)) ImGui::CloseCurrentPopup();
    // confirm_texture opens these two from inside this modal, so they are drawn before its
    // EndPopup; elsewhere their ids would not match and they would not be nested in it.
    empty_warning("Name Empty Warning", "Texture Name not given. Texture not added.");
    empty_warning("Path Empty Warning", "Texture Path not given. Texture not added.");
    ImGui::EndPopup();
}

void AssetsUI::confirm_texture() {
    // Each missing field returns before the dialog is closed, so the user can fill it in and
    // confirm again. The name is tested first, so only one warning opens when both are missing.
    if (texture_name.view().empty()) return ImGui::OpenPopup("Name Empty Warning");
    if (texture_path.view().empty()) return ImGui::OpenPopup("Path Empty Warning");
    // Closed before the import is tried, so a failed import is reported by a separate popup on
    // `popups` and the user has to open the dialog again. The fields keep their text, as nothing
    // here clears them.
    ImGui::CloseCurrentPopup();
    auto* manager = assets_manager();
    if (!manager) return;
    try {
        manager->texture_store().import_texture(texture_path.str(), texture_name.view());
    } catch (const std::exception& e) {
        // An unreadable or undecodable image: say so instead of dropping the frame.
        utils::app_logger()->error("Texture not imported from {} {}", texture_path.str(), e.what());
        if (popups) popups->push_popup(make_info_popup(e.what(), 2));
    }
}

void AssetsUI::list_materials() {
    begin_list_region("Material Grid");
    auto* manager = assets_manager();
    const auto list = manager ? manager->material_store().materials() : std::vector<assets::MaterialRef>{};
    if (list_heading(list.empty(), "No materials found in AssetStore", "Current Materials:")) {
        // Filled by the hovered tile while the grid is drawn and shown after it, so the tooltip is
        // built outside the table and the tiles' ID scopes.
        std::string tip;
        std::vector<std::string> names;
        // A reference whose material is gone adds no name here and gets no tile below.
        for (const auto& ref : list)
            if (const auto material = ref.lock()) names.push_back(material->name());
        const ImVec2 size = tile_for(material_tile, names);
        // Carries the name from `tile` to `caption`. This works because draw_grid calls the two in
        // turn for the same item, and each drawn tile overwrites it, with an empty string when the
        // name fitted on the tile.
        std::string under;
        const auto tile = [&](const assets::MaterialRef& ref, float width) {
            const auto material = ref.lock();
            if (!material) return false;
            const std::string name = material->name();
            // The id leaves the name out: renaming in the editor must not close the tile's menu.
            under = named_tile(name, "###material", {width, size.y}) ? name : std::string();
            if (ImGui::IsItemHovered()) tip = name;
            return true;
        };
        const auto caption = [&](const assets::MaterialRef&) {
            if (!under.empty()) name_under_tile(under);
        };
        const auto menu = [&](const assets::MaterialRef& ref) {
            ImGui::Spacing();
            // The menu is left open on purpose of nesting: "MaterialEdit" is drawn from the menu's
            // body, so closing the menu here would take the editor with it. The buttons inside the
            // modal close only the modal.
            if (ImGui::Button("Edit", action_button)) {
                ImGui::OpenPopup("MaterialEdit");
                // A new editor for each press, so nothing is carried over from the material edited
                // before.
                material_editor = std::make_unique<MaterialEditor>(app_service);
            }
            if (::velmar::ui::begin_centred_modal("MaterialEdit", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
                if (material_editor) material_editor->draw(ref);
                ImGui::Spacing();
                if (ImGui::Button("OK", editor_ok)) ImGui::CloseCurrentPopup();
                ImGui::SameLine();
                if (ImGui::Button("Cancel", action_button)) ImGui::CloseCurrentPopup();
                ImGui::Spacing();
                ImGui::EndPopup();
            }
            ImGui::Spacing();
            if (ImGui::Button("Delete", action_button)) {
                // `list` is a copy made for this frame, so the grid's loop is not disturbed. The
                // caption drawn afterwards uses only the stored string and not the removed
                // material.
                manager->material_store().remove_material(ref);
                ImGui::CloseCurrentPopup();
            }
            ImGui::Spacing();
        };
        // The vertical scroll flag also reaches one_column_room, which then keeps the scrollbar's
        // width free.
        draw_grid(ImGuiTableFlags_Hideable | ImGuiTableFlags_ScrollY, size.x, list, tile, menu, caption);
        if (!tip.empty()) {
            ImGui::BeginTooltip();
            plain_text(tip);
            ImGui::EndTooltip();
        }
    }
    ImGui::EndChild();
}

void AssetsUI::list_textures() {
    begin_list_region("Texture Grid");
    auto* manager = assets_manager();
    const auto list = manager ? manager->texture_store().textures() : std::vector<assets::TextureHandle>{};
    if (list_heading(list.empty(), "No textures found in AssetStore", "Current Textures:")) {
        std::vector<std::string> names;
        for (const auto& texture : list)
            if (texture) names.push_back(texture->name());
        const ImVec2 size = tile_for(asset_tile, names);
        std::string under;
        const auto tile = [&](const assets::TextureHandle& texture, float width) {
            if (!texture) return false;
            // Here the name is part of the tile's id, so a rename changes the id. That does not
            // cut an edit short, because the editor is not drawn from the tile's menu.
            under = named_tile(texture->name(), "", {width, size.y}) ? texture->name() : std::string();
            return true;
        };
        const auto caption = [&](const assets::TextureHandle&) {
            if (!under.empty()) name_under_tile(under);
        };
        const auto menu = [&](const assets::TextureHandle& texture) {
            ImGui::Spacing();
            if (ImGui::Button("Edit", action_button)) {
                // Unlike the material menu, this one closes at once: the editor is pushed on
                // `popups` and needs no open menu beneath it.
                ImGui::CloseCurrentPopup();
                if (popups) popups->push_popup(std::make_unique<EditTexturePopUp>(texture));
            }
            ImGui::Spacing();
            if (ImGui::Button("Delete", action_button)) {
                // Removes from the store and not from `list`, so the handles still to be drawn in
                // this frame stay in place.
                manager->texture_store().remove_texture(texture);
                ImGui::CloseCurrentPopup();
            }
            ImGui::Spacing();
        };
        // Without a scroll flag no scrollbar width is set aside, and fixed fitting keeps each
        // column as wide as its tiles instead of stretching it over the region.
        draw_grid(ImGuiTableFlags_Reorderable | ImGuiTableFlags_ContextMenuInBody | ImGuiTableFlags_SizingFixedFit,
                  size.x, list, tile, menu, caption);
    }
    ImGui::EndChild();
}

}  // namespace velmar::ui
