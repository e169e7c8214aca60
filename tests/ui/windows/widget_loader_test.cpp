// The standard widget set as the loader registers it.
#include "support/recording_app_service.hpp"
#include "ui/windows/layout_manager.hpp"
#include "ui/popups/popup.hpp"
#include "ui/windows/screen_display.hpp"
#include "ui/windows/widget_loader.hpp"

#include <gtest/gtest.h>

namespace velmar::ui {
namespace {

// Keeps the order of the input, so comparing the result with a list checks the order as well as
// the names.
std::vector<std::string> names(const std::vector<std::shared_ptr<WidgetInterface>>& widgets) {
    std::vector<std::string> out;
    for (const auto& w : widgets) out.push_back(w->window_name());
    return out;
}

class WidgetLoaderTest : public ::testing::Test {
protected:
    // The constructor body runs after the members below are built, so the loader gets finished
    // objects, and each test starts from a freshly loaded set.
    WidgetLoaderTest() { make_std_widget_loader()->load_widgets(service, layouts, popups, nullptr); }

    std::shared_ptr<test::RecordingAppService> service = std::make_shared<test::RecordingAppService>();
    LayoutManager layouts;
    PopupContext popups{service};
};

TEST_F(WidgetLoaderTest, RegistersTheWidgetsInOrderWithTheirBranchesAndVisibility) {
    const std::vector<std::string> registered = {"SceneGraph",        "Screen Display",     "Workspace Assets",
                                                 "Object Properties", "Camera Move Widget", "Skybox",
                                                 "Video Player",      "FPS Meter"};
    EXPECT_EQ(names(layouts.all_widgets()), registered);
    std::vector<std::string> open;
    for (const auto& w : layouts.all_widgets()) {
        if (w->is_open()) open.push_back(w->window_name());
        EXPECT_TRUE(w->is_enabled()) << w->window_name();
    }
    // Three of the eight start open; all eight are enabled, so being closed is not the same as
    // being disabled.
    EXPECT_EQ(open, (std::vector<std::string>{"Screen Display", "Camera Move Widget", "Video Player"}));

    EXPECT_EQ(names(layouts.branch_widgets("screen")), (std::vector<std::string>{"Camera Move Widget"}));
    EXPECT_EQ(names(layouts.branch_widgets("Debug")), (std::vector<std::string>{"FPS Meter"}));
    // The three lookups share out the whole set with no widget left over: 1 + 1 + 6 = 8.
    EXPECT_EQ(names(layouts.branch_widgets("")),
              (std::vector<std::string>{"SceneGraph", "Screen Display", "Workspace Assets", "Object Properties", "Skybox",
                                        "Video Player"}));
    // Branch names match by case: "screen" found a widget above, "Screen" finds none.
    EXPECT_TRUE(layouts.branch_widgets("Screen").empty());

    // Hidden at start, shown by the authoring layout.
    layouts.apply_layout("Creator");
    EXPECT_TRUE(layouts.find_widget("Workspace Assets")->is_open());
    // Applying a layout also closes what it does not show; otherwise the widget opened by
    // "Creator" would stay open here.
    layouts.apply_layout("Standard Minimal");
    EXPECT_FALSE(layouts.find_widget("Workspace Assets")->is_open());
}

TEST_F(WidgetLoaderTest, EveryWidgetIsWiredAndFindsItsSiblingsByExactClass) {
    for (const auto& w : layouts.all_widgets()) {
        SCOPED_TRACE(w->window_name());
        EXPECT_EQ(w->popups, &popups);
        EXPECT_EQ(w->app_service, service);
        // Fatal on failure, because calling an empty std::function in the lines below would throw.
        ASSERT_TRUE(w->find_widget);
        EXPECT_EQ(w->find_widget(typeid(ScreenDisplay)).lock(), layouts.find_widget("Screen Display"));
        // The lookup compares the exact type: each widget derives from WidgetInterface, yet asking
        // for that base gives an empty pointer instead of some arbitrary widget.
        EXPECT_FALSE(w->find_widget(typeid(WidgetInterface)).lock());
    }
}

}  // namespace
}  // namespace velmar::ui
