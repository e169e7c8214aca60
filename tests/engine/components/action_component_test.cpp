#include "engine/components/action_component.hpp"
#include "engine/scene/game_scene.hpp"

#include <gtest/gtest.h>

using velmar::engine::ActionComponent;
using velmar::engine::ActionTask;

namespace {

// Lets a test see which hook ran and how often.
struct CountingTask : ActionTask {
    int starts = 0, resets = 0, finishes = 0;
    std::vector<double> steps;
    void on_start() override { ++starts; }
    void on_reset() override { ++resets; }
    void on_finish() override { ++finishes; }
    void step(double time_ms) override { steps.push_back(time_ms); }
};

std::shared_ptr<CountingTask> task_named(const std::string& name) {
    auto task = std::make_shared<CountingTask>();
    task->set_name(name);
    return task;
}

// Joins the names in scheduled order with single spaces, so a failed comparison shows the whole
// time line.
std::string order(const ActionComponent& component) {
    std::string text;
    for (const auto& entry : component.scheduled()) text += (text.empty() ? "" : " ") + entry.task->name();
    return text;
}

}  // namespace

TEST(ActionComponent, NewComponent) {
    ActionComponent component;
    // The one entry in each list is the default callback, which passes the event on to the task.
    EXPECT_EQ(component.start_callbacks.size(), 1u);
    EXPECT_EQ(component.reset_callbacks.size(), 1u);
    EXPECT_EQ(component.finish_callbacks.size(), 1u);
    EXPECT_TRUE(component.scheduled().empty());
    EXPECT_EQ(component.end_time(), 0.0);
    EXPECT_EQ(component.duration(), 0.0);
    EXPECT_EQ(component.speed(), 1.0);
    EXPECT_TRUE(task_named("")->name().empty());
}

TEST(ActionComponent, TimeLineOrderAndEnd) {
    // Rows build on one another, as all go into one component. Adding b ends at 0 + 3 = 3 and
    // leaves the end at 15, while f ends at 30.5 and moves it. f lands behind b because both start
    // at 0, and e shows that negative starts are allowed.
    struct Add {
        const char* name;
        double start, duration;
        const char* order_after;
        double end_after;
    };
    // Ordered by start, equal starts in the order added; the end is the latest start + duration,
    // and a task that ends earlier never pulls it back.
    const std::vector<Add> table = {
        {"a", 5, 10, "a", 15},
        {"b", 0, 3, "b a", 15},
        {"c", 5, 1, "b a c", 15},
        {"d", 20, 0, "b a c d", 20},
        {"e", -4, 2, "e b a c d", 20},
        {"f", 0, 30.5, "e b f a c d", 30.5},
    };
    ActionComponent component;
    for (const auto& add : table) {
        component.add_task(task_named(add.name), add.start, add.duration);
        EXPECT_EQ(order(component), add.order_after) << add.name;
        EXPECT_EQ(component.end_time(), add.end_after) << add.name;
    }
    // Duration and speed are the component's own settings, apart from the tasks' end.
    EXPECT_EQ(component.set_duration(2500.0), 2500.0);
    // A negative speed is kept as given, not clamped.
    component.set_speed(-0.5);
    EXPECT_EQ(component.duration(), 2500.0);
    EXPECT_EQ(component.speed(), -0.5);
    EXPECT_EQ(component.end_time(), 30.5);
    // Index 2 is f, the third task in "e b f a c d".
    EXPECT_EQ(component.scheduled()[2].start, 0.0);
    EXPECT_EQ(component.scheduled()[2].duration, 30.5);
}

TEST(ActionComponent, DefaultCallbacksCallTheTask) {
    ActionComponent component;
    auto task = std::make_shared<CountingTask>();
    // No task was added to the component: the callback acts on the task passed to it.
    component.reset_callbacks.front()(task);
    EXPECT_EQ(task->resets, 1);
    EXPECT_EQ(task->starts, 0);
    component.start_callbacks.front()(task);
    component.finish_callbacks.front()(task);
    EXPECT_EQ(task->starts, 1);
    EXPECT_EQ(task->finishes, 1);
}

TEST(ActionComponent, CloneSharesTasksAndCopiesTheRest) {
    velmar::engine_system::GameScene scene(velmar::engine::create_scene({}));
    auto owner = scene.create_object("Animated", nullptr);
    auto source = std::make_shared<ActionComponent>();
    owner->add_component(source);
    auto task = task_named("node");
    source->add_task(task, 0, 1000);
    source->set_duration(1000);
    source->set_speed(2.0);
    source->set_name("walk");
    // Brings the list to two, so the clone's count shows that added callbacks are copied and not
    // just the default set up again.
    source->start_callbacks.push_back([](const std::shared_ptr<ActionTask>&) {});

    auto copy = std::dynamic_pointer_cast<ActionComponent>(source->clone());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->scheduled().size(), 1u);
    // Compares pointers: the clone schedules the same task object, so a change to the task is seen
    // through both components.
    EXPECT_EQ(copy->scheduled()[0].task, task);
    EXPECT_EQ(copy->end_time(), 1000.0);
    EXPECT_EQ(copy->duration(), 1000.0);
    EXPECT_EQ(copy->speed(), 2.0);
    EXPECT_EQ(copy->name(), "walk");
    EXPECT_EQ(copy->start_callbacks.size(), 2u);
    // Only the source was added to the object, yet the clone reports the same owner.
    EXPECT_EQ(copy->owner().lock(), owner);
    // The lists are copies: a task added to the source is not in the clone.
    source->add_task(task_named("late"), 10, 5000);
    // The late task would have moved the end to 10 + 5000 = 5010 had the clone shared the list.
    EXPECT_EQ(copy->scheduled().size(), 1u);
    EXPECT_EQ(copy->end_time(), 1000.0);
}
