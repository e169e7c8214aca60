// The real dock windows in the editor's style and font, over a back end holding a selected
// sphere, in both layouts on a small and a large display: each window sits in its place inside
// the display, and what it draws fits into it.
#include "app/im_context_base.hpp"
#include "model_io/scene_edit/primitive_factory.hpp"
#include "ui/panels/on_backend/panel_fixture.hpp"
#include "ui/windows/layout_manager.hpp"
#include "ui/windows/widget_loader.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace velmar::test {
namespace {

struct Display {
    float width, height;
};

class LayoutFitTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // A scene as long as the sample's and then some: its tree is taller than the room
        // above the buttons in a small layout.
        auto factory = app->make_primitive_factory();
        for (int i = 0; i < 6; ++i) factory->create_cube();
        select(factory->create_sphere());
    }
};

// The rows of `window` (from the top of the display) in which the item `id` is under the mouse
// at `x`; the mouse is moved two pixels a frame.
std::vector<float> hovered_rows(UiDriver& driver, const std::function<void()>& ui, ImGuiWindow* window, float x,
                                ImGuiID id) {
    std::vector<float> rows;
    for (float y = window->Pos.y; y < window->Pos.y + window->Size.y; y += 2.0f) {
        ImGui::GetIO().MousePos = ImVec2(x, y);
        driver.frame(ui);
        if (GImGui->HoveredId == id) rows.push_back(y);
    }
    return rows;
}

TEST_F(LayoutFitTest, EveryWindowOfBothLayoutsFitsItsPlaceOnSmallAndLargeDisplays) {
    for (const Display display : {Display{800, 600}, Display{1920, 1080}}) {
        for (const char* layout : {"Standard Minimal", "Creator"}) {
            SCOPED_TRACE(testing::Message() << layout << " at " << display.width << " x " << display.height);
            UiDriver fresh(display.width, display.height);
            vosk::apply_editor_style();
            vosk::load_ui_font(16.0f, VELMAR_BINARY_DIR);
            ui::LayoutManager layouts;
            ui::PopupContext queue(service);
            ui::make_std_widget_loader()->load_widgets(service, layouts, queue, nullptr);
            layouts.apply_layout(layout);
            const auto ui = [&] {
                layouts.draw_widgets();
                queue.run_popups();
            };
            ImGui::GetIO().MousePos = ImVec2(-100, -100);
            for (int i = 0; i < 4; ++i) ASSERT_TRUE(fresh.frame(ui));

            std::vector<ImGuiWindow*> shown;
            for (const auto& widget : layouts.all_widgets()) {
                if (!widget->is_open()) continue;
                SCOPED_TRACE(widget->window_name());
                ImGuiWindow* window = ImGui::FindWindowByName(widget->window_name().c_str());
                ASSERT_NE(window, nullptr);
                ASSERT_TRUE(window->WasActive);
                shown.push_back(window);
                // Inside the display, below the menu bar.
                EXPECT_GE(window->Pos.x, 0.0f);
                EXPECT_GE(window->Pos.y, ImGui::GetFrameHeight() - 0.5f);
                EXPECT_LE(window->Pos.x + window->Size.x, display.width + 0.5f);
                EXPECT_LE(window->Pos.y + window->Size.y, display.height + 0.5f);
                // What it and its child regions draw is no wider than they are; it may scroll
                // down, not sideways.
                for (ImGuiWindow* part : GImGui->Windows) {
                    if (part != window && part->RootWindow != window) continue;
                    if (!part->WasActive) continue;
                    EXPECT_LE(part->ContentSize.x, part->ContentRegionRect.GetWidth() + 1.0f)
                        << part->Name << " is " << part->Size.x << " wide";
                }
            }
            // The windows tile the display: none covers another.
            for (std::size_t i = 0; i < shown.size(); ++i)
                for (std::size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(shown[i]->Rect().Overlaps(shown[j]->Rect()))
                        << shown[i]->Name << " and " << shown[j]->Name;

            if (std::string(layout) != "Creator") continue;
            // The scene tree, opened, and the buttons under it share no row: "Delete" is under
            // the mouse over its full height (a tree node drawn over it would take the mouse).
            ImGuiWindow* graph = ImGui::FindWindowByName("SceneGraph");
            ASSERT_NE(graph, nullptr);
            for (ImGuiWindow* part : GImGui->Windows)
                if (part == graph || part->ParentWindow == graph)
                    part->StateStorage.SetInt(ImHashStr("Scene", 0, part->ID), 1);
            for (int i = 0; i < 2; ++i) ASSERT_TRUE(fresh.frame(ui));
            const auto rows = hovered_rows(fresh, ui, graph, graph->Pos.x + 40.0f, ImHashStr("Delete", 0, graph->ID));
            ASSERT_FALSE(rows.empty()) << "no \"Delete\" for the selected sphere";
            EXPECT_GE(rows.size() * 2, 24u) << "rows " << rows.front() << " to " << rows.back();
            EXPECT_LE(rows.back() - rows.front(), 2.0f * static_cast<float>(rows.size()));  // one run
        }
    }
}

}  // namespace
}  // namespace velmar::test
