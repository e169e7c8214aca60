// "SceneGraph" worked with the mouse: selection, re-parenting by drag and drop, and the
// confirmed delete and duplicate.
#include "ui/panels/on_backend/panel_fixture.hpp"
#include "ui/windows/graph_widget.hpp"

#include <algorithm>

namespace velmar::test {
namespace {

// Plays mouse input frame by frame into the graph widget and checks the result mostly on the scene
// objects themselves. Each test starts with roots A and B, C under A, and the Scene node open.
// node() rebuilds a tree node's ImGui id from its chain of parents, depth() gives its indent, and
// at() turns both into a point for drag() or click(). Ids and rows follow the current tree, so
// they must be worked out again once a node has opened or moved.
class GraphWidgetTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        widget = std::make_shared<ui::GraphWidget>("SceneGraph");
        widget->popups = popups.get();
        widget->app_service = service;
        a = scene().create_object("A", nullptr);
        b = scene().create_object("B", nullptr);
        c = scene().create_object("C", a);
        // This frame creates the windows, which tree_window() needs to find the scrolling region.
        // The open state set next shows in the second frame, when the rows under Scene are drawn.
        frame(ui());
        set_open(tree_window(), scene_node(), true);
        frame(ui());
    }
    // The members would otherwise outlive the base teardown, since the fixture object is destroyed
    // only after it. The widget also holds a plain pointer to the popups.
    void TearDown() override {
        a.reset();
        b.reset();
        c.reset();
        widget.reset();
        PanelTest::TearDown();
    }
    std::function<void()> ui() {
        return in_window([this] { widget->run_widgets(); });
    }
    // The tree's own scrolling region inside the window.
    static std::string tree_window() {
        for (const ImGuiWindow* window : GImGui->Windows)
            if (window->ParentWindow && std::string_view(window->ParentWindow->Name) == "T") return window->Name;
        return "T";
    }
    ImGuiID scene_node() { return id_of(window_id(tree_window()), "Scene"); }
    ImGuiID node(const std::shared_ptr<engine::IGameObject>& object) {
        ImGuiID id = scene_node();
        std::vector<const void*> chain;
        // Parents are put in front, so the id is hashed from the root down: for C it is Scene,
        // then A's address, then C's. A new parent therefore means a new id.
        for (auto o = object; o; o = o->parent().lock()) chain.insert(chain.begin(), o.get());
        for (const void* p : chain) id = id_of(id, p);
        return id;
    }
    // A root has depth 1 and C under A has 2. Depth 0 is left for the Scene node, which is passed
    // to at_id() directly.
    static int depth(const std::shared_ptr<engine::IGameObject>& object) {
        int d = 1;
        for (auto o = object->parent().lock(); o; o = o->parent().lock()) ++d;
        return d;
    }
    // A point on the node's label: past the indent and the arrow.
    std::pair<float, float> at(const std::shared_ptr<engine::IGameObject>& object) {
        return at_id(node(object), depth(object));
    }
    std::pair<float, float> at_id(ImGuiID id, int depth) {
        const ImGuiStyle& style = ImGui::GetStyle();
        // With a window padding of 8, an indent of 21, a font size of 13 and a frame padding of 4,
        // depth 2 gives 8 + 42 + 13 + 8 + 2 = 73.
        const float x = style.WindowPadding.x + depth * style.IndentSpacing + ImGui::GetFontSize() +
                        style.FramePadding.x * 2.0f + 2.0f;
        const auto y = row_of(id, x, ui());
        EXPECT_TRUE(y.has_value());
        return {x, y.value_or(0.0f)};
    }
    // ImGui reads the mouse once a frame, so hover, press, move and release each take a frame of
    // their own. Both points are fixed before the press.
    void drag(std::pair<float, float> from, std::pair<float, float> to) {
        mouse(from.first, from.second, false, ui());
        mouse(from.first, from.second, true, ui());
        mouse(from.first + 12.0f, from.second, true, ui());  // past the drag threshold
        mouse(to.first, to.second, true, ui());
        mouse(to.first, to.second, true, ui());  // the target accepts
        mouse(to.first, to.second, false, ui());  // and gets the drop
        frame(ui());
    }
    void click(std::pair<float, float> where) {
        mouse(where.first, where.second, false, ui());
        mouse(where.first, where.second, true, ui());
        mouse(where.first, where.second, false, ui());
    }
    bool is_root(const std::shared_ptr<engine::IGameObject>& object) {
        const auto roots = scene().scene().root_objects();
        return std::find(roots.begin(), roots.end(), object) != roots.end();
    }
    std::shared_ptr<engine::IGameObject> selected() { return app->editor_canvas.selected_object.lock(); }

    std::shared_ptr<ui::GraphWidget> widget;
    std::shared_ptr<engine::IGameObject> a, b, c;
};

TEST_F(GraphWidgetTest, DraggingARootOntoAnotherMakesItItsChild) {
    set_open(tree_window(), node(a), true);  // only an open node takes part in drag and drop
    frame(ui());
    const auto from = at(a);
    drag(from, at(b));
    EXPECT_EQ(a->parent().lock(), b);
    EXPECT_FALSE(is_root(a));
    EXPECT_EQ(c->parent().lock(), a);  // the subtree moves along
}

TEST_F(GraphWidgetTest, DraggingAChildOntoSceneMakesItARoot) {
    set_open(tree_window(), node(a), true);
    frame(ui());
    drag(at(c), at_id(scene_node(), 0));
    EXPECT_FALSE(c->parent().lock());
    EXPECT_TRUE(is_root(c));
}

// Accepting this drop would put A under its own child. The parent walks in node() and depth()
// would then never end.
TEST_F(GraphWidgetTest, DraggingAnObjectOntoItsOwnChildChangesNothing) {
    set_open(tree_window(), node(a), true);
    frame(ui());
    drag(at(a), at(c));
    EXPECT_TRUE(is_root(a));
    EXPECT_EQ(c->parent().lock(), a);

    // The same through the drop itself, and a drop of an object that is gone.
    widget->drop_onto(a, a);
    frame(ui());
    EXPECT_TRUE(is_root(a));
    // An empty weak pointer locks to null just as an expired one does, so it stands for the
    // vanished object.
    widget->drop_onto(b, std::weak_ptr<engine::IGameObject>());
    frame(ui());
    EXPECT_TRUE(is_root(b));
}

TEST_F(GraphWidgetTest, ACollapsedNodeWithChildrenIsSelectedOnlyOnceOpen) {
    click(at(a));  // opens it
    EXPECT_FALSE(selected());
    click(at(a));
    EXPECT_EQ(selected(), a);
    click(at(b));  // a leaf is always open
    EXPECT_EQ(selected(), b);
}

TEST_F(GraphWidgetTest, DeleteAndDuplicateAskFirstAndShowOnlyWithASelection) {
    std::string text = drawn_text([this] { widget->run_widgets(); });
    EXPECT_EQ(text.find("Delete"), std::string::npos);
    EXPECT_EQ(text.find("Duplicate"), std::string::npos);
    select(a);
    text = drawn_text([this] { widget->run_widgets(); });
    EXPECT_NE(text.find("Delete"), std::string::npos);
    EXPECT_NE(text.find("Duplicate"), std::string::npos);

    // The buttons sit in window "T" itself, not in the tree's region. The popup's title doubles as
    // its window name, from which the id of the choice is built. A failed ASSERT leaves only this
    // lambda, and the test goes on.
    const auto answer = [&](const char* button, const char* title, const char* choice) {
        activate(id_of(window_id("T"), button), ui());
        frame(ui());
        ASSERT_EQ(top_popup(), title);
        activate(id_of(window_id(title), choice), ui());
        frame(ui());
        EXPECT_TRUE(top_popup().empty());
        EXPECT_EQ(popups->size(), 0u);
    };
    // Counted before any answer, so that cancelling and duplicating can be shown to leave the
    // number as it was.
    const auto roots = scene().scene().root_objects().size();
    answer("Delete", "Delete Obj", "Cancel");
    answer("Duplicate", "Duplicate Obj", "Cancel");
    answer("Duplicate", "Duplicate Obj", "Duplicate");  // the back end makes no copy
    EXPECT_EQ(scene().scene().root_objects().size(), roots);
    EXPECT_TRUE(is_root(a));
    answer("Delete", "Delete Obj", "Delete");
    EXPECT_FALSE(is_root(a));
    // Exactly one root fewer: C, the child of A, does not move up to become a root.
    EXPECT_EQ(scene().scene().root_objects().size(), roots - 1);
}

}  // namespace
}  // namespace velmar::test
