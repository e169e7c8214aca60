// The media creation popups and the creator queries, driven frame by frame without a window: the
// creators run on their own threads and ask through popups that the test answers.
#include "media/fake_creators.hpp"
#include "media/creators/file_source_creator.hpp"
#include "support/capture_sink.hpp"
#include "support/recording_app_service.hpp"
#include "support/ui_driver.hpp"
#include "ui/popups/media_create_popups.hpp"
#include "ui/popups/source_creator_query.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <future>
#include <fstream>
#include <filesystem>

namespace velmar::ui {
namespace {

using namespace std::chrono_literals;

// The creators block on their own threads while the test's thread draws the queue, so a question
// opens, takes a click and closes only while the test keeps running frames. A test pushes
// creators, opens a list, waits with showing() for the question's window, clicks in it, then runs
// frames again until the answer, the event or the message arrives. Equal labels are told apart by
// the index after "##", as in "Cam##1".
class MediaPopupTest : public ::testing::Test {
protected:
    std::function<void()> ui() {
        return [this] { popups.run_popups(); };
    }
    // Frames until `pred` holds (at most about five seconds of frames).
    template <class Pred>
    bool frames_until(Pred pred) {
        // 2000 rounds of 2 ms sleep make at least 4 seconds, and drawing adds the rest. The sleep
        // gives the creator's thread time to run between frames.
        for (int i = 0; i < 2000; ++i) {
            if (pred()) return true;
            driver.frame(ui());
            std::this_thread::sleep_for(2ms);
        }
        // One more look, since the last frame or the last sleep may have made it true.
        return pred();
    }
    // The window of the open popup on top (a non-modal popup's window has a generated name).
    std::string top_popup_window() const {
        const auto& stack = GImGui->OpenPopupStack;
        // An opened popup has no window until it is first drawn, so both an empty stack and a null
        // window give an empty name.
        return stack.empty() || !stack.back().Window ? std::string() : std::string(stack.back().Window->Name);
    }
    // Waits for a popup to be queued, lets it open, then for its window.
    bool showing(const std::string& name) {
        // This passes at once when another popup is already queued, as when a warning opens over
        // the file dialog. Then the wait for the window's name below does the work.
        if (!frames_until([&] { return popups.size() > 0; })) return false;
        driver.frame(ui());
        driver.frame(ui());
        return frames_until([&] { return driver.window_active(name); });
    }
    // The answer of a query thread, without hanging the test when it never comes.
    template <class T>
    T answer_of(std::future<T>& future) {
        // At most 500 rounds of 2 ms, about one second. Frames go on between the checks, because a
        // plain get() would block the thread that has to draw the popup.
        for (int i = 0; i < 500 && future.wait_for(0ms) != std::future_status::ready; ++i) {
            driver.frame(ui());
            std::this_thread::sleep_for(2ms);
        }
        if (future.wait_for(0ms) != std::future_status::ready) {
            ADD_FAILURE() << "no answer";
            std::abort();  // the query thread would block the test's end for ever
        }
        return future.get();
    }
    // The driver draws the frames a click needs by itself, so it is given the drawing function;
    // driver.press takes none and leaves the frame to the caller.
    bool click(const std::string& window, const std::string& label) { return driver.click(window, label, ui()); }

    // These are addresses of the fixture's own members, so what the tests push into the lists
    // later is seen through them.
    MediaCreationAccess access() { return {&wrap, &sink_creators, &sinks}; }

    test::UiDriver driver;
    // Declared before the queue, whose initializer uses it; members are built in the order of
    // declaration.
    std::shared_ptr<test::RecordingAppService> service = std::make_shared<test::RecordingAppService>();
    PopupContext popups{service};
    vosk::SourceCreators source_creators;
    vosk::SinkCreators sink_creators;
    vosk::SourceTable sources;
    vosk::SinkTable sinks;
    // Built while the creator list is still empty. The tests add creators afterwards, so it has to
    // work on the live list and table declared above it.
    vosk::IMediaObjCreatorWrap wrap{source_creators, sources};
};

TEST_F(MediaPopupTest, ChoiceQueryAnswersTheClickedIndexOrNothing) {
    SourceCreatorImQuery query(popups);
    // Asked on the test's own thread, so it must return without waiting for a popup: nobody would
    // be drawing one.
    EXPECT_FALSE(query.ask_value());
    EXPECT_EQ(popups.size(), 0u);

    // ask_choice blocks until its popup is answered, hence the second thread. The two equal names
    // show that the answer is a position: "Cam##1" is the second entry and gives 1.
    auto answer = std::async(std::launch::async, [&] { return query.ask_choice({"Cam", "Cam", "Mic"}); });
    ASSERT_TRUE(showing("Selection PopUp"));
    EXPECT_EQ(answer.wait_for(0ms), std::future_status::timeout);
    ASSERT_TRUE(click("Selection PopUp", "Cam##1"));
    EXPECT_EQ(answer_of(answer), std::optional<std::size_t>(1));
    // Lets the answered popup leave the queue, so that the next showing() does not take it for the
    // new one.
    driver.frame(ui());

    // An empty list still opens the popup. Closing it gives no value, which differs from index 0.
    auto none = std::async(std::launch::async, [&] { return query.ask_choice({}); });
    ASSERT_TRUE(showing("Selection PopUp"));
    ASSERT_TRUE(click("Selection PopUp", "Close"));
    EXPECT_EQ(answer_of(none), std::nullopt);
    driver.frame(ui());
    EXPECT_EQ(popups.size(), 0u);
}

TEST_F(MediaPopupTest, FileQueryImportsExactlyTheChosenPath) {
    SourceCreatorImQuery query(popups);
    auto answer = std::async(std::launch::async, [&] { return query.ask_file(); });
    ASSERT_TRUE(showing("File Selection PopUp"));
    // Import with nothing chosen only warns.
    ASSERT_TRUE(click("File Selection PopUp", "Import"));
    ASSERT_TRUE(showing("Filename Empty Warning"));
    EXPECT_EQ(answer.wait_for(0ms), std::future_status::timeout);
    // Read from the top of the popup stack, so the click goes to the warning and not to the file
    // dialog beneath it.
    const std::string warning = top_popup_window();
    ASSERT_TRUE(click(warning, "OK"));
    // A cancelled dialog leaves the field as it was; a chosen file fills it, cut to 299 bytes.
    ASSERT_TRUE(click("File Selection PopUp", "Choose File"));
    EXPECT_TRUE(service->called("select_file Choose Color File"));
    // The video type shown first, not whichever the dialog showed last.
    ASSERT_FALSE(service->file_requests().empty());
    EXPECT_EQ(service->file_requests().back().kind, 8);
    // 7 + 400 + 4 = 411 bytes. The cut to 299 keeps "/media/" and 292 times 'v', so the extension
    // is lost as well.
    const std::string long_path = "/media/" + std::string(400, 'v') + ".mp4";
    service->chosen_path = long_path;
    ASSERT_TRUE(click("File Selection PopUp", "Choose File"));
    ASSERT_TRUE(click("File Selection PopUp", "Import"));
    EXPECT_EQ(answer_of(answer), long_path.substr(0, 299));
    driver.frame(ui());

    auto closed = std::async(std::launch::async, [&] { return query.ask_file(); });
    ASSERT_TRUE(showing("File Selection PopUp"));
    ASSERT_TRUE(click("File Selection PopUp", "Close"));
    EXPECT_EQ(answer_of(closed), std::nullopt);
}

TEST_F(MediaPopupTest, AQueryLeftUnansweredAtShutdownIsReleased) {
    // A queue of the test's own, since it has to be destroyed while the query still waits; the
    // fixture's queue lives until the test ends.
    auto queue = std::make_unique<PopupContext>(service);
    SourceCreatorImQuery query(*queue);
    auto answer = std::async(std::launch::async, [&] { return query.ask_choice({"x"}); });
    while (queue->size() == 0) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(query.abandoned());
    queue.reset();
    // The popup goes with its queue and leaves its promise unfulfilled. The waiting query thread
    // gets the exception, and get() throws it again here.
    EXPECT_THROW(answer.get(), std::future_error);
    EXPECT_TRUE(query.abandoned());  // so the creation's completion leaves the queue alone
}

TEST_F(MediaPopupTest, SourcesListCreatesOnItsOwnThreadAndHandsTheSourceToTheEvent) {
    source_creators.push_back(std::make_unique<test::FakeSourceCreator>("Fake Source"));
    // The popup receives a copy of this event and the test reads the original, so copies must
    // share one state.
    SourceEvent reader;
    popups.push_popup(std::make_unique<SourcesSelect>(popups, std::make_unique<SourceEvent>(reader), access()));
    driver.frame(ui());
    driver.frame(ui());
    const std::string list = top_popup_window();
    ASSERT_FALSE(list.empty());
    ASSERT_TRUE(click(list, "Fake Source##0"));
    // The list is gone; the creator asks for a file.
    ASSERT_TRUE(showing("File Selection PopUp"));
    service->chosen_path = "clip.mp4";
    ASSERT_TRUE(click("File Selection PopUp", "Choose File"));
    ASSERT_TRUE(click("File Selection PopUp", "Import"));
    // The source is made on the creation's thread, so its arrival is waited for in frames.
    ASSERT_TRUE(frames_until([&] { return reader.ready(); }));
    EXPECT_TRUE(reader.waiting());
    auto value = reader.take();
    ASSERT_TRUE(value);
    EXPECT_EQ(std::get<0>(*value), source_creators[0].get());
    EXPECT_EQ(std::get<1>(*value).name, "clip.mp4");
    // take() hands the value over once: it ends the waiting, and a second call gives nothing.
    EXPECT_FALSE(reader.waiting());
    EXPECT_FALSE(reader.take());
    // The wrapper filed it before the event heard of it.
    ASSERT_EQ(sources.entries("Fake Source").size(), 1u);
    EXPECT_EQ(sources.entries("Fake Source")[0].source, std::get<1>(*value).source);
}

TEST_F(MediaPopupTest, SinksListFilesNewSinksAndReportsEveryFailure) {
    sink_creators.push_back(std::make_unique<test::FakeSinkCreator>());
    sink_creators.push_back(std::make_unique<vosk::VCamSink>());
    // The list in front of the queue, clicked.
    auto click_list = [&](const std::string& label) {
        // A list has no fixed window name, only a generated one with this prefix. With two lists
        // queued, the second comes to the top only after the first has closed.
        ASSERT_TRUE(frames_until([&] { return top_popup_window().find("##Popup_") == 0; }));
        driver.frame(ui());
        ASSERT_TRUE(click(top_popup_window(), label));
    };
    auto pick = [&](const std::string& label) {
        popups.push_popup(std::make_unique<SinksSelect>(popups, access()));
        click_list(label);
    };
    test::ScopedCapture log("");
    // Two lists, two failures: the messages come one after the other.
    popups.push_popup(std::make_unique<SinksSelect>(popups, access()));
    popups.push_popup(std::make_unique<SinksSelect>(popups, access()));
    click_list("VCam Sink##1");
    click_list("VCam Sink##1");
    // Both lists are gone by now and the two messages are left, so one "OK" must bring the count
    // down to 1.
    ASSERT_TRUE(frames_until([&] { return popups.size() == 2; }));
    ASSERT_TRUE(showing("Cannot Create Source"));
    ASSERT_TRUE(click("Cannot Create Source", "OK"));
    driver.frame(ui());
    EXPECT_EQ(popups.size(), 1u);
    ASSERT_TRUE(showing("Cannot Create Source"));
    ASSERT_TRUE(click("Cannot Create Source", "OK"));
    driver.frame(ui());

    // Here a closed question counts as a failure with the reason "no sink", because this creator
    // does not report a cancel.
    pick("Fake Sink##0");
    ASSERT_TRUE(showing("File Selection PopUp"));
    ASSERT_TRUE(click("File Selection PopUp", "Close"));
    driver.frame(ui());
    ASSERT_TRUE(showing("Cannot Create Source"));
    EXPECT_TRUE(log.contains("Src Event Error VCam Sink Cannot be Created", spdlog::level::info));
    EXPECT_TRUE(log.contains("Src Event Error no sink", spdlog::level::info));
    ASSERT_TRUE(click("Cannot Create Source", "OK"));
    driver.frame(ui());
    // None of the three failed creations may leave a group behind in the table.
    EXPECT_TRUE(sinks.group_names().empty());

    pick("Fake Sink##0");
    ASSERT_TRUE(showing("File Selection PopUp"));
    service->chosen_path = "out.mp4";
    ASSERT_TRUE(click("File Selection PopUp", "Choose File"));
    ASSERT_TRUE(click("File Selection PopUp", "Import"));
    // Filing happens after the click, on the creation's side, so the table is polled while frames
    // run.
    ASSERT_TRUE(frames_until([&] { return sinks.entries("Fake Sink").size() == 1; }));
    EXPECT_EQ(sinks.entries("Fake Sink")[0].name, "out.mp4");
}

// A creator whose list the user closes (the window or camera list).
class ListCreator final : public vosk::SourceCreator {
public:
    std::string name() override { return "Windows"; }
    Result create(std::string_view, std::string_view, const vosk::PropertyMap&) override { return Result::fail("no"); }
    Result query_create(const std::shared_ptr<vosk::source_creator::IQuery>& query) override {
        // Tests whether there is an answer at all, not its value: choosing "Editor" gives index 0
        // and still counts as answered.
        if (!query->ask_choice({"Editor", "Browser"})) return Result::cancel();
        return Result::fail("Cannot Find the Window Source");
    }
    bool owns_config(std::string_view) override { return false; }
};

// Closing a creator's question (the window list, the video file chooser) is a cancel, with no
// message; a real failure is still reported.
TEST_F(MediaPopupTest, AClosedQuestionIsACancelAndARealFailureIsReported) {
    source_creators.push_back(std::make_unique<ListCreator>());
    source_creators.push_back(std::make_unique<vosk::FileSourceCreator>());
    test::ScopedCapture log("");
    const auto text_file = std::filesystem::temp_directory_path() / "velmar_not_a_video.mp4";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the creator opens the file.
    std::ofstream(text_file) << "not a video\n";
    struct Case {
        const char* creator;
        const char* question;
        std::function<void()> answer;  // an answer the creator fails on
    };
    const Case cases[] = {
        {"Windows##0", "Selection PopUp", [&] { ASSERT_TRUE(click("Selection PopUp", "Browser##1")); }},
        {"File Source##1", "File Selection PopUp",
         [&] {
             service->chosen_path = text_file.string();
             ASSERT_TRUE(click("File Selection PopUp", "Choose File"));
             ASSERT_TRUE(click("File Selection PopUp", "Import"));
         }},
    };
    for (const Case& c : cases) {
        for (const bool close : {true, false}) {
            SCOPED_TRACE(std::string(c.creator) + (close ? " closed" : " answered"));
            // No event is given, so the outcome shows only in the log and in the messages.
            popups.push_popup(std::make_unique<SourcesSelect>(popups, nullptr, access()));
            driver.frame(ui());
            driver.frame(ui());
            ASSERT_TRUE(click(top_popup_window(), c.creator));
            ASSERT_TRUE(showing(c.question));
            if (close) {
                // Without this, the cancel line logged for the first creator would satisfy the
                // wait for the second one.
                log.sink().clear();
                ASSERT_TRUE(click(c.question, "Close"));
                ASSERT_TRUE(frames_until([&] { return log.contains("Src Event Cancelled"); }));
                // A message could be queued just after the log line, so a few more frames pass
                // before the queue is checked.
                for (int i = 0; i < 5; ++i) driver.frame(ui());
                EXPECT_EQ(popups.size(), 0u) << "no message for a cancel";
            } else {
                // A failed ASSERT inside the lambda leaves only the lambda; this wrapper makes it
                // end the test too.
                ASSERT_NO_FATAL_FAILURE(c.answer());
                ASSERT_TRUE(showing("Cannot Create Source"));
                ASSERT_TRUE(click("Cannot Create Source", "OK"));
            }
        }
    }
    std::filesystem::remove(text_file);
    EXPECT_TRUE(sources.entries("File Source").empty());
}

TEST_F(MediaPopupTest, OneListStartsOneCreation) {
    source_creators.push_back(std::make_unique<test::FakeSourceCreator>("A"));
    source_creators.push_back(std::make_unique<test::FakeSourceCreator>("B"));
    popups.push_popup(std::make_unique<SourcesSelect>(popups, nullptr, access()));
    driver.frame(ui());
    driver.frame(ui());
    const std::string list = top_popup_window();
    // Both presses are made before the next frame is drawn, so the list has had no frame in which
    // to close after the first.
    ASSERT_TRUE(driver.press(list, "A##0"));
    ASSERT_TRUE(driver.press(list, "B##1"));
    driver.frame(ui());
    ASSERT_TRUE(showing("File Selection PopUp"));
    // Gives a second creation, had one been started, time to queue its own question.
    for (int i = 0; i < 20; ++i) driver.frame(ui());
    EXPECT_EQ(popups.size(), 1u);  // one question, from one creation
    ASSERT_TRUE(click("File Selection PopUp", "Close"));
    ASSERT_TRUE(showing("Cannot Create Source"));
    ASSERT_TRUE(click("Cannot Create Source", "OK"));
    EXPECT_EQ(popups.size(), 0u);
}

}  // namespace
}  // namespace velmar::ui
