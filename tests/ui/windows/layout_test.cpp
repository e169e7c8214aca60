// Dock windows and the two layouts, drawn without a window.
#include "support/capture_sink.hpp"
#include "support/ui_driver.hpp"
#include "ui/windows/dock_placement.hpp"
#include "ui/windows/layout_manager.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <map>

namespace velmar::ui {
namespace {

// Runs the layout manager on widgets that only count their calls, and checks which windows are
// open, where they land and which hooks run. The fixture registers eight named widgets; a test
// applies a layout by name, draws frames through the driver and compares the open windows or their
// last rectangles with dock_placement(). A placement shows only once a frame has been drawn, so a
// rectangle is read after a frame. run_widgets() counts drawn bodies and update() counts updates,
// which tells a hidden widget from a disabled one.
class TestWidget : public WidgetInterface {
public:
    using WidgetInterface::WidgetInterface;
    void run_widgets() override { ++bodies; }
    void update() override { ++updates; }
    int bodies = 0;
    int updates = 0;
};

// Behaves like its base but has a type of its own, so that a lookup by typeid can tell it from the
// eight registered TestWidgets.
class OtherWidget final : public TestWidget {
public:
    using TestWidget::TestWidget;
};

// Also the order of registration, which open_names() returns its names in; the expected lists
// below have to keep to it.
const char* const standard_names[] = {"SceneGraph",         "Screen Display", "Workspace Assets", "Object Properties",
                                      "Camera Move Widget", "Skybox",         "Video Player",     "FPS Meter"};

class LayoutTest : public ::testing::Test {
protected:
    // Six widgets go into the unnamed branch and two into branches of their own. The three opened
    // here are the windows of "Standard Minimal", so the tests start out in that state.
    LayoutTest() {
        for (const char* name : standard_names) {
            auto widget = std::make_shared<TestWidget>(name);
            const std::string n = name;
            layouts.add_widget(widget, n == "Camera Move Widget" ? "screen" : n == "FPS Meter" ? "Debug" : "");
            widget->set_open(n == "Screen Display" || n == "Camera Move Widget" || n == "Video Player");
        }
    }
    std::vector<std::string> open_names() const {
        std::vector<std::string> out;
        for (const auto& w : layouts.all_widgets())
            if (w->is_open()) out.push_back(w->window_name());
        return out;
    }
    std::function<void()> ui() {
        return [this] { layouts.draw_widgets(); };
    }

    test::UiDriver driver;
    LayoutManager layouts;
};

TEST_F(LayoutTest, LayoutSequencesShowAndHideTheirWindows) {
    test::ScopedCapture log("");  // the program logger before the log set-up
    const std::vector<std::string> minimal = {"Screen Display", "Camera Move Widget", "Video Player"};
    const std::vector<std::string> creator = {"SceneGraph",         "Screen Display", "Workspace Assets",
                                              "Object Properties", "Camera Move Widget", "Video Player"};
    struct Step {
        const char* apply;                      // nullptr: open "Skybox" from a menu
        std::vector<std::string> open_after;
        const char* current_after;
    };
    // The steps run on one manager without a reset, so each expectation builds on the steps before
    // it and their order matters. Layout names match exactly: "creator" and "Standard Minimal "
    // with its trailing blank change neither the open windows nor the current layout.
    const Step steps[] = {
        {"Creator", creator, "Creator"},
        {nullptr, {"SceneGraph", "Screen Display", "Workspace Assets", "Object Properties", "Camera Move Widget",
                   "Skybox", "Video Player"}, "Creator"},
        {"Creator", {"SceneGraph", "Screen Display", "Workspace Assets", "Object Properties", "Camera Move Widget",
                     "Skybox", "Video Player"}, "Creator"},  // nothing hidden
        {"Standard Minimal", minimal, "Standard Minimal"},   // the menu-opened window is hidden again
        {"creator", minimal, "Standard Minimal"},
        {"Standard Minimal ", minimal, "Standard Minimal"},
        {"Creator", creator, "Creator"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.apply ? s.apply : "open Skybox");
        if (s.apply) layouts.apply_layout(s.apply);
        else layouts.find_widget("Skybox")->set_open(true);
        driver.frame(ui());
        EXPECT_EQ(open_names(), s.open_after);
        EXPECT_EQ(layouts.current_layout(), s.current_after);
    }
    EXPECT_TRUE(log.contains("Applying Layout Creator", spdlog::level::info));
    // A name that matches no layout is not announced in the log either.
    EXPECT_FALSE(log.contains("Applying Layout creator"));
}

TEST_F(LayoutTest, AppliedLayoutsPlaceTheirWindowsByTheTableBelowTheMenuBar) {
    // Creates the windows first: SetWindowPos() by name does nothing for a window Dear ImGui does
    // not know yet.
    driver.frame(ui());
    // The user drags "Screen Display" away; applying the layout puts it back on its cell.
    ImGui::SetWindowPos("Screen Display", ImVec2(400, 300));
    driver.frame(ui());
    layouts.apply_layout("Creator");
    driver.frame(ui());
    const float menu = ImGui::GetFrameHeight();
    for (const char* name : {"Screen Display", "SceneGraph", "Object Properties", "Video Player"}) {
        SCOPED_TRACE(name);
        // The size given here has to be that of the driver's display, or the expected cell would
        // differ from the drawn one.
        const auto cell = dock_placement("Creator", name, 1280, 720, menu);
        // A window outside the layout has no cell, and dereferencing the empty optional would be
        // undefined.
        ASSERT_TRUE(cell);
        EXPECT_EQ(layouts.find_widget(name)->last_rect(), *cell);
        EXPECT_GE(cell->y, static_cast<std::uint32_t>(menu));
    }
    // Moved again, it stays where the user put it until the next layout change.
    ImGui::SetWindowPos("Screen Display", ImVec2(500, 320));
    driver.frame(ui());
    // Had the layout been enforced on each frame, the window would have been pulled back by now.
    driver.frame(ui());
    EXPECT_EQ(layouts.find_widget("Screen Display")->last_rect().x, 500u);
}

// A display resized (the user drags the editor window larger) gets the layout anew, also where
// the user had moved a window: a place made for the old size may lie outside the new one.
TEST_F(LayoutTest, AResizedDisplayGetsItsLayoutAnew) {
    layouts.apply_layout("Creator");
    driver.frame(ui());
    driver.frame(ui());
    ImGui::SetWindowPos("SceneGraph", ImVec2(700, 500));
    driver.frame(ui());
    // The bar's height follows from font and padding, so the value taken before the resize still
    // holds after it.
    const float menu = ImGui::GetFrameHeight();
    driver.resize(800, 600);
    driver.frame(ui());
    driver.frame(ui());
    for (const char* name : {"Screen Display", "SceneGraph", "Workspace Assets", "Camera Move Widget"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(layouts.find_widget(name)->last_rect(), *dock_placement("Creator", name, 800, 600, menu));
    }
    // Not on every frame: a window moved at the new size stays.
    ImGui::SetWindowPos("SceneGraph", ImVec2(20, 300));
    driver.frame(ui());
    driver.frame(ui());
    EXPECT_EQ(layouts.find_widget("SceneGraph")->last_rect().y, 300u);
}

// On small and large displays: every window of a layout has a cell inside the display, wide
// enough for its rows, and the cells do not overlap.
TEST_F(LayoutTest, CellsOfALayoutTileTheDisplayWithoutOverlap) {
    const struct {
        float width, height;
    } displays[] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1440}};
    // The number of windows each layout places; the rest of the eight get no cell and are skipped
    // below.
    const std::map<std::string, std::size_t> windows = {{"Standard Minimal", 3}, {"Creator", 6}};
    for (const auto& d : displays) {
        for (const auto& [layout, count] : windows) {
            SCOPED_TRACE(testing::Message() << layout << " at " << d.width << " x " << d.height);
            std::vector<WindowRect> cells;
            for (const char* name : standard_names) {
                // No frame is drawn here: a cell follows from the two names, the display size and
                // the menu height alone.
                const auto c = dock_placement(layout, name, d.width, d.height, 19);
                if (!c) continue;
                cells.push_back(*c);
                EXPECT_GE(c->width, 380u) << name;
                EXPECT_GE(c->y, 19u) << name;
                EXPECT_LE(c->x + c->width, d.width) << name;
                EXPECT_LE(c->y + c->height, d.height) << name;
            }
            EXPECT_EQ(cells.size(), count);
            // Since no two cells overlap, the sum of their areas is the area they cover. At 800 x
            // 600 with a menu of 19 it must exceed 0.99 * 800 * 581 = 460152, so a gap of more
            // than one percent fails.
            double area = 0;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                area += double(cells[i].width) * double(cells[i].height);
                // Starting at i + 1 compares each pair once and no cell with itself.
                for (std::size_t j = i + 1; j < cells.size(); ++j) {
                    const auto& a = cells[i];
                    const auto& b = cells[j];
                    // Two cells are apart when one ends at or before the start of the other on
                    // either axis; neighbours may share an edge.
                    const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                       b.y + b.height <= a.y;
                    EXPECT_TRUE(apart) << "cells " << i << " and " << j;
                }
            }
            // Together they cover the display below the menu bar, but for the rounding.
            EXPECT_GT(area, 0.99 * d.width * (d.height - 19));
        }
    }
    EXPECT_FALSE(dock_placement("Creator", "FPS Meter", 1920, 1080, 19));
    EXPECT_FALSE(dock_placement("creator", "SceneGraph", 1920, 1080, 19));
}

TEST_F(LayoutTest, LookupsByNameBranchAndClass) {
    auto duplicate = std::make_shared<OtherWidget>("Skybox");
    // Registered last under a name already in use: the lookup by name passes it over, the unnamed
    // branch grows from six to seven, and the lookup by type finds it.
    layouts.add_widget(duplicate, "");
    EXPECT_NE(layouts.find_widget("Skybox"), duplicate);  // the first registered wins
    EXPECT_EQ(layouts.find_widget("skybox"), nullptr);
    EXPECT_EQ(layouts.branch_widgets("screen").size(), 1u);
    EXPECT_EQ(layouts.branch_widgets("Debug").front()->window_name(), "FPS Meter");
    EXPECT_EQ(layouts.branch_widgets("").size(), 7u);
    EXPECT_TRUE(layouts.branch_widgets("Screen").empty());
    EXPECT_EQ(layouts.find_widget_by_type(typeid(OtherWidget)).lock(), duplicate);
    // The type has to match exactly: the registered widgets all derive from WidgetInterface, yet
    // asking for the base finds none.
    EXPECT_EQ(layouts.find_widget_by_type(typeid(WidgetInterface)).lock(), nullptr);
    EXPECT_EQ(layouts.layout_names(), (std::vector<std::string>{"Standard Minimal", "Creator"}));
}

TEST_F(LayoutTest, HiddenWidgetsUpdateAndDisabledOnesNeither) {
    // The unchecked cast holds because the fixture registered these names as TestWidget.
    auto skybox = std::static_pointer_cast<TestWidget>(layouts.find_widget("Skybox"));
    auto screen = std::static_pointer_cast<TestWidget>(layouts.find_widget("Screen Display"));
    screen->set_enabled(false);
    driver.frame(ui());
    driver.frame(ui());
    EXPECT_EQ(skybox->updates, 2);  // hidden, still updated
    EXPECT_EQ(skybox->bodies, 0);
    EXPECT_EQ(screen->updates, 0);  // disabled: neither, but its window is still drawn
    EXPECT_EQ(screen->bodies, 0);
    EXPECT_TRUE(driver.window_active("Screen Display"));
    EXPECT_FALSE(driver.window_active("Skybox"));
    EXPECT_FALSE(screen->is_docked());
}

TEST_F(LayoutTest, ApplyWindowRectPlacesAtOnce) {
    driver.frame(ui());
    auto screen = layouts.find_widget("Screen Display");
    screen->set_title_bar(false);
    // Unlike a layout's cells, an explicit rectangle may start at 0 and cover the whole display,
    // menu bar included. One frame is enough for it to take effect.
    screen->apply_window_rect({0, 0, 1280, 720});
    driver.frame(ui());
    EXPECT_EQ(screen->last_rect(), (WindowRect{0, 0, 1280, 720}));
    // Read from Dear ImGui's own window record, so it shows the flag that really reached Begin().
    EXPECT_TRUE(ImGui::FindWindowByName("Screen Display")->Flags & ImGuiWindowFlags_NoTitleBar);
}

}  // namespace
}  // namespace velmar::ui
