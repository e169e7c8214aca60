// The tile lists of the assets window that run four to a row: meshes, media sources and sinks.
#include "backend/core/mesh.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "media/core/media_input.hpp"
#include "ui/windows/assets_tiles.hpp"
#include "ui/windows/assets_ui.hpp"
#include "ui/popups/popup.hpp"
#include "ui/popups/std_popups.hpp"
#include "workspace/folder/assets_manager.hpp"

#include <imgui.h>

#include <filesystem>
#include <string>

namespace velmar::ui {

using namespace assets_look;

namespace {

// The entries of every creator's group, creators in registration order.
template <class Creator, class Table>
auto gather_entries(const std::vector<Creator*>& creators, const Table& table) {
    // decltype only names the container type that entries() returns; the call inside it is not
    // executed.
    decltype(table.entries("")) all;
    for (auto* creator : creators) {
        auto group = table.entries(creator->name());
        all.insert(all.end(), group.begin(), group.end());
    }
    return all;
}

// The editor's way to one source of the table; reading gives nothing once it is gone.
MediaSourceEntry table_entry(vosk::SourceTable& table, const std::shared_ptr<media::IMediaSource>& source) {
    // Both functions hold the table by reference, so it must outlive the entry. The source is held
    // by shared pointer and stays valid for the editor even after the table has dropped it.
    return {[&table, source]() -> std::optional<vosk::MSourceType> {
                if (!table.holds(source)) return std::nullopt;
                try {
                    return table.find_by_object(source);
                } catch (const std::runtime_error&) {
                    return std::nullopt;  // removed between the two looks
                }
            },
            [&table, source](const vosk::MSourceType& record) { table.update(source, record); }};
}

bool capture_closed(const std::shared_ptr<media::IMediaSource>& source) {
    // A null source, or one of another type, gives a null cast and counts as not closed.
    const auto* capture = dynamic_cast<const m_inter::IMediaSource*>(source.get());
    return capture != nullptr && capture->closed();
}

}  // namespace

void AssetsUI::list_meshes() {
    // The result is ignored on purpose of pairing: EndChild has to follow BeginChild even when
    // that returned false, which is why it stands outside the condition below.
    begin_list_region("MeshesList");
    auto* manager = assets_manager();
    const auto list = manager ? manager->mesh_store().meshes() : std::vector<std::shared_ptr<backend::MeshWrapper>>{};
    if (list_heading(list.empty(), "No meshes found in AssetStore", "Current Meshes:")) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // A missing wrapper or mesh still takes a tile, so the numbers and the row breaks stay
            // in step with the list.
            const auto mesh = list[i] ? list[i]->mesh() : nullptr;
            ImGui::PushID(static_cast<int>(i + 1));
            tile_button(mesh ? mesh->name.c_str() : "", asset_tile);
            ImGui::PopID();
            // After tiles 1 to 3 the next one stays on the row; after tile 4 it starts a new one.
            next_tile_place(static_cast<int>(i + 1));
        }
    }
    ImGui::EndChild();
}

void AssetsUI::list_sources() {
    begin_list_region("Media Source List");
    const MediaCreationAccess access = media_access();
    // Both the creators and the table are needed. With either missing the list is empty, the loop
    // does not run, and the pointers used inside it are not touched.
    const auto list = access.sources && access.source_table
                          ? gather_entries(access.sources->source_creators(), *access.source_table)
                          : std::vector<vosk::MSourceType>{};
    if (list_heading(list.empty(), "No Sources found in AssetStore", "Current Sources:")) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int number = static_cast<int>(i + 1);
            const auto& entry = list[i];
            ImGui::PushID(number);
            // Sources of one folder share the start of their paths: the tile shows the file name.
            const std::string shown = std::filesystem::path(entry.name).filename().string();
            // For "/clips/intro.mp4" the tile shows "intro.mp4" and counts as shortened. A plain
            // "intro.mp4" equals its file name and does not. A name ending in a separator has no
            // file name, so it is shown whole.
            const bool shortened = !shown.empty() && shown != entry.name;
            std::string label = shortened ? shown : entry.name;
            // A capture whose window has gone plays no more; its surface keeps the last picture.
            const bool closed = capture_closed(entry.source);
            if (closed) label += "\nWindow Closed";
            tile_button(label.c_str(), asset_tile);
            // IsItemHovered and BeginPopupContextItem both refer to the last item drawn, so
            // nothing may be drawn between the tile and these two. Passing the name through "%s"
            // shows any percent sign in it literally.
            if ((shortened || closed) && ImGui::IsItemHovered())
                ImGui::SetTooltip("%s%s", entry.name.c_str(), closed ? "\nThe captured window was closed" : "");
            if (ImGui::BeginPopupContextItem()) {
                ImGui::Spacing();
                if (ImGui::Button("Edit", action_button)) {
                    // Closes the tile's menu; the editor is pushed on `popups` and does not depend
                    // on the menu being open.
                    ImGui::CloseCurrentPopup();
                    if (popups)
                        popups->push_popup(
                            std::make_unique<EditMSourcePopUp>(table_entry(*access.source_table, entry.source)));
                }
                ImGui::Spacing();
                if (ImGui::Button("Delete", action_button)) {
                    // `list` is this frame's own copy, so removing from the table does not disturb
                    // the loop. The tile is gone when the next frame gathers the entries again.
                    access.source_table->remove(entry.source);
                    ImGui::CloseCurrentPopup();
                }
                ImGui::Spacing();
                ImGui::EndPopup();
            }
            ImGui::PopID();
            next_tile_place(number);
        }
    }
    ImGui::EndChild();
}

void AssetsUI::list_sinks() {
    begin_list_region("Media Sinks List");
    const MediaCreationAccess access = media_access();
    const auto list = access.sink_creators && access.sinks
                          ? gather_entries(vosk::list_sink_creators(*access.sink_creators), *access.sinks)
                          : std::vector<vosk::MSinkType>{};
    if (list_heading(list.empty(), "No Sinks found in AssetStore", "Current Sinks:")) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int number = static_cast<int>(i + 1);
            // Numbered like the sources: with one id for all, a "Delete" would hit every sink.
            ImGui::PushID(number);
            // A sink's tile and its Delete button together count as one place, so a row holds four
            // such pairs.
            tile_button(list[i].name.c_str(), asset_tile);
            ImGui::SameLine();
            if (ImGui::Button("Delete", action_button)) access.sinks->remove(list[i].sink);
            ImGui::PopID();
            next_tile_place(number);
        }
    }
    ImGui::EndChild();
}

}  // namespace velmar::ui
