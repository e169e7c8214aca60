// The popup queue and the standard popups, driven frame by frame without a window.
#include "support/capture_sink.hpp"
#include "support/recording_app_service.hpp"
#include "support/ui_driver.hpp"
#include "ui/popups/popup.hpp"
#include "ui/popups/std_popups.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <thread>

namespace velmar::ui {
namespace {

// A popup whose body logs its name and runs a script.
class ScriptPopup final : public IPopUp {
public:
    // `shown` is kept by reference and must outlive the popup. `name` is copied into the base, not
    // moved.
    ScriptPopup(std::string name, std::vector<std::string>& shown, std::function<void(ScriptPopup&)> body = {},
                bool modal = true)
        : IPopUp(name, modal), shown_(shown), body_(std::move(body)) {}
    // The name is logged before the body runs, so a popup that closes itself in its first frame
    // still leaves an entry. There is one entry per drawn frame, not per popup.
    void exec_code() override {
        shown_.push_back(name);
        if (body_) body_(*this);
    }

private:
    std::vector<std::string>& shown_;
    std::function<void(ScriptPopup&)> body_;
};

// Holds one queue and one log shared by its script popups, so the log gives the order across
// popups. A test advances by passing ui() to the driver, one call per frame.
class PopupTest : public ::testing::Test {
protected:
    // `before` is looked up when the frame runs, not when ui() is called, so a test can set or
    // clear it between frames. It runs inside the Dear ImGui frame, ahead of the queue.
    std::function<void()> ui() {
        return [this] {
            if (before) before();
            popups.run_popups();
        };
    }
    // Frames until the queue is empty (at most `limit`); the frame count used.
    int drain(int limit = 20) {
        // An empty queue draws nothing and gives 0. A result equal to `limit` can mean that popups
        // are still waiting.
        int n = 0;
        while (popups.size() > 0 && n < limit) {
            driver.frame(ui());
            ++n;
        }
        return n;
    }
    std::unique_ptr<IPopUp> script(std::string name, std::function<void(ScriptPopup&)> body = {}, bool modal = true) {
        return std::make_unique<ScriptPopup>(std::move(name), shown, std::move(body), modal);
    }
    static void close_at_once(ScriptPopup& p) { p.close_popup(); }

    test::UiDriver driver;
    std::shared_ptr<test::RecordingAppService> service = std::make_shared<test::RecordingAppService>();
    // Built from `service`, so it must stay declared below it: members are initialised in
    // declaration order.
    PopupContext popups{service};
    std::vector<std::string> shown;
    std::function<void()> before;
};

TEST_F(PopupTest, TwoPushesOpenOneFrameApartInPushOrder) {
    popups.push_popup(script("first", close_at_once));
    popups.push_popup(script("second", close_at_once));
    // "first" opens and closes within this frame, yet "second" must not take its place until the
    // next one.
    driver.frame(ui());
    EXPECT_EQ(shown, (std::vector<std::string>{"first"}));
    driver.frame(ui());
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(popups.size(), 0u);
}

TEST_F(PopupTest, APopupWaitsBehindTheShownOneUntilItCloses) {
    // Captured by reference, so the test can tell a popup already in the queue to close.
    bool close_first = false;
    popups.push_popup(script("first", [&](ScriptPopup& p) {
        if (close_first) p.close_popup();
    }));
    driver.frame(ui());
    popups.push_popup(script("second", close_at_once));
    // Several frames, so that a wait of just one frame would not pass.
    for (int i = 0; i < 3; ++i) driver.frame(ui());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "second"), 0);
    close_first = true;
    driver.frame(ui());  // first closes
    driver.frame(ui());  // second opens
    EXPECT_EQ(shown.back(), "second");
}

TEST_F(PopupTest, APopupPushedFromABodyThatClosesIsShownNextFrame) {
    // The body pushes into the queue that is running it. push_popup() must therefore work from
    // inside run_popups(): a plain lock held over the body and taken again by the push would block
    // here. The child must also survive the removal of its parent.
    popups.push_popup(script("parent", [&](ScriptPopup& p) {
        popups.push_popup(script("child", close_at_once));
        p.close_popup();
    }));
    driver.frame(ui());
    EXPECT_EQ(shown, (std::vector<std::string>{"parent"}));
    driver.frame(ui());
    EXPECT_EQ(shown, (std::vector<std::string>{"parent", "child"}));
}

TEST_F(PopupTest, AModalDroppedBySomeoneElseReopensNextFrame) {
    // This script has no body and never closes itself, so it stays in the queue whatever happens
    // to its window.
    popups.push_popup(script("modal"));
    driver.frame(ui());
    ASSERT_EQ(shown.size(), 1u);
    // Another popup opened at the root level replaces ours in Dear ImGui's stack.
    before = [] { ImGui::OpenPopup("intruder"); };
    driver.frame(ui());
    // Cleared so that nothing competes with the modal in the frames that follow.
    before = {};
    // Whether the modal was still drawn in the frame that dropped it is left open. Counting from
    // here, any growth comes from its being shown again.
    const auto after_drop = shown.size();
    driver.frame(ui());
    driver.frame(ui());
    EXPECT_GT(shown.size(), after_drop);
    // The same popup came back; no second one was queued.
    EXPECT_EQ(popups.size(), 1u);
}

TEST_F(PopupTest, APlainPopupClickedAwayIsDestroyedAndNotDrawnAgain) {
    popups.push_popup(script("plain", {}, false));
    driver.frame(ui());
    driver.frame(ui());
    ASSERT_FALSE(shown.empty());
    ImGuiIO& io = ImGui::GetIO();
    // The press has to land outside the popup's window, since that is what makes Dear ImGui close
    // a popup that is not modal.
    io.MousePos = ImVec2(1200, 700);
    io.MouseDown[0] = true;
    driver.frame(ui());
    io.MouseDown[0] = false;
    // Taken after the press, so that only drawing in later frames would count against the popup.
    const auto count = shown.size();
    driver.frame(ui());
    EXPECT_EQ(popups.size(), 0u);
    EXPECT_EQ(shown.size(), count);
}

// Each time a popup opens it stands in the middle of the display as it is then: not where the
// layout file had it, nor where the display's first size put it.
TEST_F(PopupTest, EveryPopupOpensCentredOnTheDisplayAsItIsNow) {
    // A window that obeyed this entry would have its middle at (145, 46), while the first case
    // expects (400, 300).
    ImGui::LoadIniSettingsFromMemory("[Window][Application Close]\nPos=0,0\nSize=290,92\n");
    bool done = false;
    const auto body = [&done](ScriptPopup& p) {
        ImGui::TextUnformatted("Do you want to close the Application?");
        if (done) p.close_popup();
    };
    struct Case {
        const char* name;
        bool modal;
        float width, height;
    };
    // The name is the same each time because Dear ImGui remembers a window by its name. A popup
    // placed only once would still have its middle at (400, 300) in the second case, where (960,
    // 540) is expected.
    const Case cases[] = {{"Application Close", true, 800, 600},
                          {"Application Close", true, 1920, 1080},
                          {"Application Close", true, 1280, 720}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(c.width)));
        driver.resize(c.width, c.height);
        // Reset before the push, or the new popup would close in its first frame.
        done = false;
        popups.push_popup(script(c.name, body, c.modal));
        // A window that sizes itself to its content needs a frame to measure it, so the position
        // is read after a few.
        for (int i = 0; i < 3; ++i) driver.frame(ui());
        ImGuiWindow* window = ImGui::FindWindowByName(c.name);
        ASSERT_NE(window, nullptr);
        // The lookup also finds windows left from earlier cases; Active tells that this one is
        // being drawn now.
        ASSERT_TRUE(window->Active);
        // Half the size is added to the top left corner to get the middle. One pixel of tolerance
        // allows for rounding.
        EXPECT_NEAR(window->Pos.x + window->Size.x / 2, c.width / 2, 1.0f);
        EXPECT_NEAR(window->Pos.y + window->Size.y / 2, c.height / 2, 1.0f);
        // Lets the popup close and empties the queue, so the next case opens a new popup instead
        // of waiting behind this one.
        done = true;
        drain();
    }
}

TEST_F(PopupTest, PushingGivesThePopupTheQueuesService) {
    auto popup = script("p");
    EXPECT_EQ(popup->app_service, nullptr);
    // A different service is put in first, to show that pushing replaces what is there and does
    // not just fill a null.
    popup->app_service = std::make_shared<test::RecordingAppService>();
    // Stays valid after the move because the queue now owns the popup and no frame is run that
    // could remove it.
    IPopUp* raw = popup.get();
    popups.push_popup(std::move(popup));
    EXPECT_EQ(raw->app_service.get(), service.get());
}

TEST_F(PopupTest, AnEmptyQueueTouchesNoDearImGuiState) {
    driver.frame(ui());
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);
    EXPECT_EQ(ImGui::FindWindowByName("p"), nullptr);
}

TEST_F(PopupTest, EightThreadsPushWhileTheQueueRunsAThousandFrames) {
    constexpr int threads = 8, per_thread = 60;
    // Holds the threads back until all have been created, so that their pushes overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> pushers;
    std::vector<std::vector<std::string>> logs(threads);
    std::mutex log_mutex;
    // Filled by exec_code() on the thread that draws the frames. The pushing threads pass a
    // reference to it along but do not write to it.
    std::vector<std::string> order;
    for (int t = 0; t < threads; ++t) {
        // `t` is copied because the loop changes it while the threads start. The rest is captured
        // by reference and outlives the threads, which are joined below.
        pushers.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < per_thread; ++i) {
                popups.push_popup(std::make_unique<ScriptPopup>(
                    "t" + std::to_string(t) + "_" + std::to_string(i), order, [&](ScriptPopup& p) {
                        std::lock_guard lock(log_mutex);
                        p.close_popup();
                    }));
                std::this_thread::yield();
            }
        });
    }
    go = true;
    for (int frame = 0; frame < 1000; ++frame) driver.frame(ui());
    // Joined before draining: drain() stops as soon as the queue is empty, which means the end
    // only once nobody can push any more.
    for (auto& t : pushers) t.join();
    drain(2000);
    // 8 threads with 60 popups each make 480 entries. As each popup closes in its first frame, a
    // lost one or one shown twice would change the count.
    ASSERT_EQ(order.size(), std::size_t(threads * per_thread));
    // Each thread's popups are shown in its own push order.
    for (int t = 0; t < threads; ++t) {
        // `next` is the number expected from this thread: for thread 3 the names must come as
        // t3_0, t3_1 and so on, with other threads' names skipped. No order between threads is
        // required.
        int next = 0;
        const std::string prefix = "t" + std::to_string(t) + "_";
        for (const auto& name : order) {
            if (name.rfind(prefix, 0) == 0) {
                EXPECT_EQ(name, prefix + std::to_string(next++));
            }
        }
        EXPECT_EQ(next, per_thread);
    }
}

// The standard popups through their buttons.
TEST_F(PopupTest, StandardPopupsAnswerThroughTheirButtons) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<IPopUp>(std::string&)> make;  // writes the answer into the string
        const char* title;
        const char* button;
        const char* answer;
    };
    const Case cases[] = {
        {"one-button box answers true",
         [](std::string& out) {
             // Without a second label the box has a single button.
             return std::make_unique<NotificationBox>(NotificationInfo{"Q1", "Go?", "OK", std::nullopt},
                                                      [&out](bool b) { out = b ? "true" : "false"; });
         },
         "Q1", "OK", "true"},
        {"second button answers false",
         [](std::string& out) {
             return std::make_unique<NotificationBox>(NotificationInfo{"Q2", "Close?", "Yes", "No"},
                                                      [&out](bool b) { out = b ? "true" : "false"; });
         },
         "Q2", "No", "false"},
        {"cancel gives an empty vector",
         [](std::string& out) {
             // Cancel is told apart from OK by the size of the result: an empty vector here,
             // against one entry per field in the next case, even with nothing typed.
             return std::make_unique<InputBoxPopUp>(
                 InputBoxInfo{"Names", {{"First", 0}, {"Second", 1}}, "OK", "Cancel"},
                 [&out](std::vector<std::string> v) { out = "size " + std::to_string(v.size()); });
         },
         "Names", "Cancel", "size 0"},
        {"ok with untouched fields gives one empty text per field",
         [](std::string& out) {
             return std::make_unique<InputBoxPopUp>(
                 InputBoxInfo{"Names", {{"First", 0}, {"Second", 1}}, "OK", "Cancel"},
                 [&out](std::vector<std::string> v) {
                     // The size is tested first, so the two entries are read only if they exist.
                     out = "size " + std::to_string(v.size()) + (v.size() == 2 && v[0].empty() && v[1].empty() ? " empty" : "");
                 });
         },
         "Names", "OK", "size 2 empty"},
        {"info popup closes on OK", [](std::string&) { return make_info_popup("hello", 1); }, "warn", "OK", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string answer;
        // The callback writes into `answer` by reference, so the popup has to be gone before this
        // iteration ends; the size check below confirms it.
        popups.push_popup(c.make(answer));
        driver.frame(ui());
        driver.frame(ui());
        ASSERT_TRUE(driver.click(c.title, c.button, ui()));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(popups.size(), 0u);
        driver.frame(ui());
    }
}

TEST_F(PopupTest, TypedTextReachesTheResultAndMessagesAreShownAsPlainText) {
    std::vector<std::string> result;
    popups.push_popup(std::make_unique<InputBoxPopUp>(InputBoxInfo{"Rename", {{"Name", 0}}, "OK", std::nullopt},
                                                      [&](std::vector<std::string> v) { result = std::move(v); }));
    driver.frame(ui());
    driver.frame(ui());
    // The two escaped bytes are one accented letter in UTF-8, so the text has five characters in
    // six bytes. It must come back byte for byte.
    ASSERT_TRUE(driver.type_into("Rename", "Name", "h\xC3\xA9llo", ui()));
    ASSERT_TRUE(driver.click("Rename", "OK", ui()));
    EXPECT_EQ(result, (std::vector<std::string>{"h\xC3\xA9llo"}));

    // The bodies drawn inside a window that logs its text (logging stops at the end of a window).
    const std::string message = "100% {} {0} %s %d";
    std::vector<std::unique_ptr<IPopUp>> bodies;
    // The message mixes printf and brace placeholders. A body that used it as a format string
    // would change it or look for arguments that were never passed.
    bodies.push_back(make_info_popup(message, 0));
    bodies.push_back(std::make_unique<NotificationBox>(NotificationInfo{"t", message, "OK", "No"}, nullptr));
    for (auto& body : bodies) {
        std::string logged;
        driver.frame([&] {
            ImGui::Begin("probe");
            ImGui::LogToBuffer();
            // The body is drawn directly, without the queue, into the window being logged.
            body->exec_code();
            // Copied before LogFinish(), which empties the buffer.
            logged = GImGui->LogBuffer.c_str();
            ImGui::LogFinish();
            ImGui::End();
        });
        EXPECT_NE(logged.find(message), std::string::npos) << logged;
    }
}

// A source record held by the test, read and written as the assets window and the template panel do.
struct SourceRecord {
    vosk::MSourceType record;
    bool gone = false;
    int writes = 0;
    // Both functions point back at this object, so it must stay where it is while a popup holds
    // them. The reader hands out a copy, so an edit reaches `record` only through the writer.
    MediaSourceEntry entry() {
        return {[this]() -> std::optional<vosk::MSourceType> {
                    if (gone) return std::nullopt;
                    return record;
                },
                [this](const vosk::MSourceType& r) {
                    record = r;
                    ++writes;
                }};
    }
    // nullopt means a text property without a value, which is not the same as an empty text. A
    // missing key or a property of another type throws.
    std::optional<std::string> text(const std::string& key) const {
        return std::get<vosk::property::Text>(record.properties.at(key)).value;
    }
};

TEST_F(PopupTest, SourceEditorEditsOnlyTextPropertiesAndWritesBackEveryFrame) {
    SourceRecord source;
    // The braces and the percent sign must reach the window title unchanged.
    source.record.name = "Cam {0} 100%";
    source.record.properties = {{"title", vosk::property::Text{"Intro"}},
                                {"note", vosk::property::Text{}},
                                {"link", vosk::property::URL{"http://cam"}},
                                {"file", vosk::property::FilePath{"/clips/a.mp4"}}};
    popups.push_popup(std::make_unique<EditMSourcePopUp>(source.entry()));
    const std::string title = "Edit Source Cam {0} 100%";
    driver.frame(ui());
    driver.frame(ui());
    ASSERT_TRUE(driver.window_active(title));
    const ImGuiID window = ImGui::FindWindowByName(title.c_str())->ID;
    // The property's key is a scope between the window and the label, so that the "Del" of one
    // property has a different ID from that of another.
    const auto item = [&](const char* key, const char* label) { return ImHashStr(label, 0, ImHashStr(key, 0, window)); };

    ImGui::ActivateItem(item("title", "title"));
    // Asks for the field to be opened for typing. It comes after ActivateItem(), which sets these
    // flags itself.
    GImGui->NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
    driver.frame(ui());
    ImGui::GetIO().AddInputCharactersUTF8("Outro");
    driver.frame(ui());
    // Ends the editing, so the field no longer holds on to its own text.
    ImGui::ClearActiveID();
    driver.frame(ui());
    // The typed text replaces the old one: "Outro", not "IntroOutro".
    EXPECT_EQ(source.text("title"), "Outro");

    ImGui::ActivateItem(item("note", "+"));
    driver.frame(ui());
    // "+" turns a missing value into an empty text; "Del" below goes the other way and leaves no
    // value, while the property itself stays.
    EXPECT_EQ(source.text("note"), "");
    ImGui::ActivateItem(item("title", "Del"));
    driver.frame(ui());
    EXPECT_EQ(source.text("title"), std::nullopt);
    // URL and file-path properties are neither shown nor changed.
    EXPECT_EQ(std::get<vosk::property::URL>(source.record.properties.at("link")).value, "http://cam");
    EXPECT_EQ(std::get<vosk::property::FilePath>(source.record.properties.at("file")).value, "/clips/a.mp4");

    const int before = source.writes;
    driver.frame(ui());
    driver.frame(ui());
    // Nothing was edited in these two frames, yet each one wrote the record back.
    EXPECT_EQ(source.writes, before + 2);
    ASSERT_TRUE(driver.click(title, "Close", ui()));
    EXPECT_EQ(popups.size(), 0u);
}

TEST_F(PopupTest, SourceEditorWithoutTextPropertiesShowsCloseAndClosesWhenTheSourceGoes) {
    SourceRecord source;
    source.record.name = "Screen";
    source.record.properties = {{"link", vosk::property::URL{}}};
    popups.push_popup(std::make_unique<EditMSourcePopUp>(source.entry()));
    driver.frame(ui());
    driver.frame(ui());
    std::string logged;
    driver.frame([&] {
        ImGui::Begin("probe");
        ImGui::LogToBuffer();
        // A second editor over the same source, drawn straight into the logged window.
        EditMSourcePopUp(source.entry()).exec_code();
        logged = GImGui->LogBuffer.c_str();
        ImGui::LogFinish();
        ImGui::End();
        // The queue runs in this frame too, so the popup it holds is not left undrawn.
        popups.run_popups();
    });
    EXPECT_NE(logged.find("Close"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("link"), std::string::npos) << logged;
    // The record is written back even when there is no text to edit.
    EXPECT_GT(source.writes, 2);

    // From now on the reader gives nullopt, and one frame is enough for the popup to close without
    // a click.
    source.gone = true;
    driver.frame(ui());
    EXPECT_EQ(popups.size(), 0u);
}

}  // namespace
}  // namespace velmar::ui
