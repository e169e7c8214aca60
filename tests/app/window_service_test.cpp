// The window service over a fake primary screen and surface: display names, moving between
// displays, the close request and input forwarding.
#include "app/window_service.hpp"
#include "backend/system/screen.hpp"
#include "support/capture_sink.hpp"
#include "utils/logging/app_logger.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmar::vosk::test {
namespace {

// Tests the window service on a fake surface that keeps the handlers it is given and records moves
// and full-screen calls. A fake screen hands that surface over when a test calls make(), which
// happens after the service is built, so the service has to pick it up through the screen's
// callback. The tests then call the kept handlers themselves, in place of a window system.
class FakeSurface final : public backend::ISurfaceContext {
public:
    void first_reserved_hook() override {}
    void close() override {}
    void second_reserved_hook() override {}
    void third_reserved_hook() override {}
    std::uint32_t is_closed() override { return 0; }
    void add_input_callbacks(const backend::SurfaceInputcallbacks& c) override { listeners.push_back(c); }
    // The index is the listener's position in the list, so the first one gets 0. Both ways of
    // registering fill the same list, which lets a test count registrations whichever is used.
    std::uint32_t add_input_callbacks_indexed(const backend::SurfaceInputcallbacks& c) override {
        listeners.push_back(c);
        return static_cast<std::uint32_t>(listeners.size() - 1);
    }
    void remove_input_callbacks(const std::uint32_t&) override {}
    void set_resize_handler(std::function<void(const backend::SurfaceSize&)>) override {}
    void set_close_handler(const std::function<void()>& handler) override { on_close = handler; }
    backend::SurfaceSize client_size() override { return {800, 600}; }
    std::vector<backend::MonitorDesc> monitors() override {
        std::vector<backend::MonitorDesc> out;
        for (const auto& name : monitor_names) out.push_back({name, {1920, 1080}});
        return out;
    }
    // An empty `current` plays a display query that fails.
    backend::MonitorDesc current_monitor() override {
        if (current.empty()) throw std::runtime_error("Cannot Get Monitor");
        return {current, {1920, 1080}};
    }
    void move_to_monitor(const std::string& name) override { moves.push_back(name); }
    void set_full_screen(bool on) override {
        full = on;
        ++full_screen_calls;
    }
    bool is_full_screen() override { return full; }
    void set_borderless(bool) override {}
    bool is_borderless() override { return false; }
    void notify_resize(const backend::SurfaceSize&) override {}

    std::vector<backend::SurfaceInputcallbacks> listeners;
    std::function<void()> on_close;
    // The second display is listed twice, so a move that ends at the first match would show up as
    // one entry in `moves`.
    std::vector<std::string> monitor_names{"\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2", "\\\\.\\DISPLAY2"};
    std::string current = "\\\\.\\DISPLAY1";
    std::vector<std::string> moves;
    bool full = false;
    // Counts calls because `full` alone cannot tell one call from two with the same value.
    int full_screen_calls = 0;
};

class FakeScreen final : public backend::Screen {
public:
    std::uint32_t id() const override { return 1; }
    void* add_attachment(void* a) override { return a; }
    const std::vector<void*>& attachments() const override { return none; }
    std::vector<void*>& attachments() override { return none; }
    bool flag() const override { return false; }
    void set_flag(bool) override {}
    void set_output(const std::shared_ptr<backend::ITexture2DWrap>&, const OutputCallback&) override {}
    std::shared_ptr<backend::ITexture2DWrap> output() const override { return {}; }
    // Answers at once when the surface exists, otherwise keeps the callback for make(). There is
    // room for one, so a later callback replaces an earlier one.
    void on_surface(const SurfaceCallback& callback) override {
        if (made) callback(made);
        else pending = callback;
    }
    backend::ISurfaceContext* surface() const override { return made; }
    // `made` is set before the callback runs, so surface() already answers from inside it.
    void make(backend::ISurfaceContext* s) {
        made = s;
        if (pending) pending(s);
    }

    std::vector<void*> none;
    SurfaceCallback pending;
    backend::ISurfaceContext* made = nullptr;
};

class WindowServiceTest : public ::testing::Test {
protected:
    FakeSurface surface;
    FakeScreen screen;
    // Holds a pointer to `screen`, so it is declared after it and destroyed first.
    PrimarySurfaceContext context{nullptr, nullptr, &screen, nullptr};
};

TEST(DisplayName, StripsTheDevicePrefixOnlyFromLongerNames) {
    // The prefix has four characters. A name that is nothing but the prefix becomes empty, while
    // one with only its first three characters stays whole.
    const std::pair<std::string, std::string> cases[] = {
        {"\\\\.\\DISPLAY1", "DISPLAY1"}, {"\\\\.\\", ""}, {"\\\\.", "\\\\."}, {"HDMI-1", "HDMI-1"}, {"", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(display_name(in), out) << in;
}

TEST_F(WindowServiceTest, MovingToTheCurrentDisplayChangesNothingAndOthersMoveEveryMatch) {
    internal::WindowService service(context);
    screen.make(&surface);
    EXPECT_EQ(service.list_displays(), (std::vector<std::string>{"DISPLAY1", "DISPLAY2", "DISPLAY2"}));
    EXPECT_EQ(service.current_display_name(), "DISPLAY1");

    velmar::test::ScopedCapture cap(utils::app_logger()->name());
    service.move_to_display("DISPLAY1");
    EXPECT_TRUE(cap.contains("Monitor and Display Info Same", spdlog::level::info));
    EXPECT_TRUE(surface.moves.empty());

    service.move_to_display("DISPLAY2");
    // Both entries match the short name, and the surface is given the full device name each time,
    // not the stripped one.
    EXPECT_EQ(surface.moves, (std::vector<std::string>{"\\\\.\\DISPLAY2", "\\\\.\\DISPLAY2"}));
    EXPECT_TRUE(cap.contains("Monitor Moved to DISPLAY2"));

    surface.moves.clear();
    service.move_to_display("display2");  // names compare exactly
    EXPECT_TRUE(surface.moves.empty());

    // Makes the surface's query throw; the service answers with a placeholder name instead of
    // passing the exception on.
    surface.current.clear();
    EXPECT_EQ(service.current_display_name(), "Unknown Monitor");
}

TEST_F(WindowServiceTest, CloseAndInputReachTheCallbacksSetBeforeOrAfterTheWindow) {
    int keys = 0;
    internal::WindowService service(context);
    // Set while there is no surface yet, so the service has to hold on to them until make(). Only
    // the key callback is filled in.
    service.set_input_callbacks({[&](input::Key_code, input::Key_action) { ++keys; }, {}, {}, {}, {}});
    screen.make(&surface);
    ASSERT_EQ(surface.listeners.size(), 1u);
    ASSERT_TRUE(surface.on_close);

    velmar::test::ScopedCapture cap(utils::app_logger()->name());
    surface.on_close();  // no close callback yet: nothing happens
    EXPECT_FALSE(cap.contains("Close Button Called"));
    int closes = 0;
    // The third callback is the close request; the first two fail the test if a close reaches
    // them.
    service.set_window_callbacks({[] { FAIL(); }, [] { FAIL(); }, [&] { ++closes; }});
    surface.on_close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(cap.contains("Close Button Called"));

    surface.listeners[0].on_key(input::Key_code::A, input::Key_action::Press);
    surface.listeners[0].on_cursor(1, 2);  // no cursor callback: dropped
    // Replaces the callbacks behind the listener already registered. The first press adds 1 and
    // the second 10, giving 11; it would be 2 if the old callback stayed and 12 if both ran.
    service.set_input_callbacks({[&](input::Key_code, input::Key_action) { keys += 10; }, {}, {}, {}, {}});
    surface.listeners[0].on_key(input::Key_code::A, input::Key_action::Press);
    EXPECT_EQ(keys, 11);
    EXPECT_EQ(surface.listeners.size(), 1u) << "nothing registered again";

    service.set_full_screen(true);
    // The surface is already full screen, so the repeated request must not reach it and the count
    // stays at 1.
    service.set_full_screen(true);
    EXPECT_EQ(surface.full_screen_calls, 1);
    EXPECT_EQ(service.window_size(), (std::pair<std::uint64_t, std::uint64_t>{800, 600}));
}

}  // namespace
}  // namespace velmar::vosk::test
