// The recording tasks: file recorders added to pipes through the media engine's "File Sink"
// creator, and the Presentation menu's start and stop acting on the editor pipe's recorders.
#include "../backend/backend_fixture.hpp"
#include "app/app_service_impl.hpp"
#include "app/file_sink_config.hpp"
#include "app/im_context_base.hpp"
#include "backend/system/transform_pipe.hpp"
#include "capture/file_sink/url_sink.hpp"
#include "capture/recording/record_filter.hpp"
#include "engine/components/pipe_component.hpp"
#include "media/fake_media.hpp"
#include "support/capture_sink.hpp"
#include "support/recording_app_service.hpp"
#include "support/state_streamer.hpp"
#include "support/ui_driver.hpp"
#include "ui/windows/widget_loader.hpp"
#include "utils/logging/app_logger.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmar::vosk {
namespace {

// Adds recorders to the editor pipe of a test back end and reads the outcome from three places:
// the recorder filters in that pipe, what the media engine was asked for, and the state of the
// streamers. The RecordingTasksTest cases swap in a fake engine whose store lets a test pause,
// stop or drop a streamer behind the menu's back. The last test leaves the back end's own engine
// and streamer store in place and goes through the application service. The info helpers feed both
// the call under test and the expected text.
media::VideoInfo video_info() {
    media::VideoInfo v;
    v.bit_rate = 10'000'000;
    v.gop = 15;
    v.time_base_num = 1;
    v.time_base_den = 30;
    v.dimension = {1920, 1080};
    return v;
}

// The bit rate is a parameter so that two tracks can be told apart: with 384000 and 128000 the
// expected text also fixes the order of the tracks.
media::AudioInfo audio_info(std::uint32_t bit_rate) {
    media::AudioInfo a;
    a.bit_rate = bit_rate;
    a.sample_rate = 48000;
    return a;
}

TEST(FileSinkConfigText, HeaderLineThenCompactJsonInKeyOrder) {
    // The whole text is compared, so blanks, key order and number format all count. Keys stand in
    // alphabetical order at every level, for example "height" before "width", and the destination
    // is written twice, as "name" and as "url".
    EXPECT_EQ(file_sink_config_text("/rec/a.mp4", video_info(), {audio_info(384000), audio_info(128000)}),
              "File Media Sink\n"
              R"({"info":{"a_infos":[{"bit_rate":384000,"sample_rate":48000},{"bit_rate":128000,"sample_rate":48000}],)"
              R"("v_info":{"bit_rate":10000000,"dimension":{"height":1080,"width":1920},"gop":15,)"
              R"("time_base":{"den":30,"num":1}}},"name":"/rec/a.mp4","url":"/rec/a.mp4"})");
    // Without audio tracks the key is left out altogether, not written as an empty array.
    const std::string silent = file_sink_config_text("x.mp4", video_info(), {});
    EXPECT_EQ(silent.find("a_infos"), std::string::npos);

    // Any destination text comes back unchanged from both keys.
    const std::string odd = "rtmp://h/\"live\"\\key\xC3\xA9 end";
    // The JSON starts after the first line break, so the header is cut off before parsing. The
    // destination holds quotes, a backslash and a two-byte UTF-8 character, which come back intact
    // only if they were escaped properly.
    const auto text = file_sink_config_text(odd, video_info(), {});
    const auto json = nlohmann::json::parse(text.substr(text.find('\n') + 1));
    EXPECT_EQ(json.at("name").get<std::string>(), odd);
    EXPECT_EQ(json.at("url").get<std::string>(), odd);
}

using velmar::test::StateStreamer;

// Creators by name; the streamer store keeps every streamer it makes.
class FakeMedia final : public IRecorderMedia {
public:
    std::vector<std::string> sink_creator_names() override { return names; }
    // Notes each creator that is consulted, by name, so a test can see who was asked and in which
    // order. An index outside `names` throws from at() instead of passing unnoticed.
    bool owns_config(std::size_t creator, std::string_view config) override {
        asked.emplace_back(names.at(creator));
        configs.emplace_back(config);
        return accepts;
    }
    // The made sink's name gets the prefix "sink ", so a test can tell whether the streamer was
    // named after the sink or straight after the destination. With `makes_sink` off the sink is
    // null but the name is still filled in.
    MadeSink create_sink(std::size_t, std::string_view, std::string_view name) override {
        return {makes_sink ? std::make_shared<velmar::test::NullSink>(1) : nullptr, "sink " + std::string(name)};
    }
    // The store shares ownership with the returned pointer, so a streamer lives on until a test
    // resets its slot. Slots follow the order of creation: the first recorder's streamer is
    // store[0].
    std::shared_ptr<media::IMediaStreamer> create_streamer(const std::shared_ptr<media::IMediaSink>&,
                                                           std::string_view name) override {
        streamer_names.emplace_back(name);
        auto streamer = std::make_shared<StateStreamer>();
        store.push_back(streamer);
        return streamer;
    }

    // The first entry has the wrong name and the other two share the right one, so a search by
    // name has to skip index 0 and settle on index 1 without asking index 2.
    std::vector<std::string> names{"Audio Out", "File Sink", "File Sink"};
    bool accepts = true;
    bool makes_sink = true;
    std::vector<std::string> asked, configs, streamer_names;
    std::vector<std::shared_ptr<StateStreamer>> store;
};

class RecordingTasksTest : public velmar::test::AppBackendTest {
protected:
    // The base set-up comes first because the tasks are built on its `app`.
    void SetUp() override {
        AppBackendTest::SetUp();
        tasks = std::make_unique<ui::ActionTasks>(app.get());
        // Replaces the engine with the fake through a plain pointer; the fixture keeps owning it.
        tasks->modification_tasks().media = &media;
    }
    // front() needs the pipe object to hold at least one pipe component.
    std::shared_ptr<engine::PipeComponent> editor_pipe() {
        return engine::get_components<engine::PipeComponent>(*app->editor_canvas.pipe_object).front();
    }
    // Gives the recorders in the pipe's filter order, skipping other filters. The list is a
    // snapshot of plain pointers, so it is fetched again after each add.
    std::vector<RecordFilter*> recorders() {
        std::vector<RecordFilter*> found;
        for (auto* f : editor_pipe()->pipe().filters())
            if (auto* r = dynamic_cast<RecordFilter*>(f)) found.push_back(r);
        return found;
    }
    void add(bool start, std::string_view destination = "/rec/a.mp4") {
        modification().add_file_recorder(editor_pipe(), destination, video_info(), {audio_info(384000)}, start);
    }

    // The tasks hold a plain pointer to `app`, so they go before the base fixture tears down.
    void TearDown() override {
        tasks.reset();
        AppBackendTest::TearDown();
    }

    // Declared before `tasks`, which point at it, so it is destroyed after them.
    FakeMedia media;
    std::unique_ptr<ui::ActionTasks> tasks;
    ModificationTasks& modification() { return tasks->modification_tasks(); }
    PresentationTasks& presentation() { return tasks->presentation_tasks(); }
};

TEST_F(RecordingTasksTest, RecorderIsAddedWithItsStreamerAndStartedOnlyWhenAsked) {
    add(false);
    // One entry: the second "File Sink" is not consulted once the first has accepted the config.
    EXPECT_EQ(media.asked, std::vector<std::string>{"File Sink"});
    EXPECT_EQ(media.configs.at(0), file_sink_config_text("/rec/a.mp4", video_info(), {audio_info(384000)}));
    EXPECT_EQ(media.streamer_names, std::vector<std::string>{"sink /rec/a.mp4"});
    auto found = recorders();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name, "Video Recorder");
    EXPECT_EQ(found[0]->config().url, "/rec/a.mp4");
    EXPECT_EQ(found[0]->config().video.dimension, (utils::ImgSize{1920, 1080}));
    EXPECT_EQ(found[0]->streamer(), media.store.at(0));
    EXPECT_TRUE(media.store[0]->is_stopped());

    // A later start from the menu starts that recorder without a popup.
    presentation().start_recording();
    EXPECT_TRUE(media.store[0]->is_running());
    EXPECT_TRUE(presentation().is_recording());

    // The new recorder gets the second slot of the store and runs at once, with no call to the
    // menu.
    add(true, "/rec/b.mp4");
    ASSERT_EQ(recorders().size(), 2u);
    EXPECT_TRUE(media.store.at(1)->is_running());
}

TEST_F(RecordingTasksTest, NothingIsMadeWithoutACreatorASinkOrAnAcceptedConfig) {
    velmar::test::ScopedCapture cap(utils::app_logger()->name());
    media.names = {"Audio Out"};
    // With no creator of the right name, the config is not offered to anybody.
    add(true);
    EXPECT_TRUE(media.asked.empty());

    media.names = {"File Sink"};
    media.accepts = false;
    add(true);
    EXPECT_TRUE(cap.contains("File Sink Config Not Valid in Create PopUp", spdlog::level::warn));

    media.accepts = true;
    media.makes_sink = false;
    add(true);
    // No sink means no streamer is asked for. Nothing clears the list in between, so this covers
    // the two earlier attempts as well.
    EXPECT_TRUE(media.streamer_names.empty());

    // A missing engine has to be tolerated: the add returns without touching the pipe.
    modification().media = nullptr;
    add(true);
    // Checked once at the end, since a recorder left by any of the four attempts would still be in
    // the pipe.
    EXPECT_TRUE(recorders().empty());
}

TEST_F(RecordingTasksTest, SelectionWithAPipeGetsTheRecorder) {
    // An empty selection must be ignored, not dereferenced. The check further down covers this
    // call and the one on the camera together.
    app->editor_canvas.selected_object.reset();
    modification().add_file_recorder_on_selection("/rec/a.mp4", video_info(), {}, false);
    app->editor_canvas.selected_object = app->editor_canvas.camera_object;  // no pipe
    modification().add_file_recorder_on_selection("/rec/a.mp4", video_info(), {}, false);
    EXPECT_TRUE(recorders().empty());
    app->editor_canvas.selected_object = app->editor_canvas.pipe_object;
    modification().add_file_recorder_on_selection("/rec/a.mp4", video_info(), {}, false);
    EXPECT_EQ(recorders().size(), 1u);
}

TEST_F(RecordingTasksTest, StopActsOnTheFirstRecorderNotStoppedAndStartOnTheFirstNotRunning) {
    add(true, "/rec/a.mp4");
    add(true, "/rec/b.mp4");
    // One stop ends one recorder: running/running becomes stopped/running, and only the next stop
    // makes it stopped/stopped.
    presentation().stop_recording();
    EXPECT_TRUE(media.store[0]->is_stopped());
    EXPECT_TRUE(media.store[1]->is_running());
    EXPECT_TRUE(presentation().is_recording()) << "the second still records";
    presentation().stop_recording();
    EXPECT_TRUE(media.store[1]->is_stopped());
    EXPECT_FALSE(presentation().is_recording());

    // Now the first is stopped and the second paused. Neither runs, so start takes the first in
    // pipe order and leaves the paused one as it is.
    media.store[1]->pause();
    presentation().start_recording();
    EXPECT_TRUE(media.store[0]->is_running());
    EXPECT_TRUE(media.store[1]->is_paused());

    // A recorder whose streamer the store let go is passed over.
    media.store[1].reset();
    // The first call stops store[0]. The second finds that one stopped and the other recorder
    // without a streamer, so it has nothing to act on and must not fail.
    presentation().stop_recording();
    presentation().stop_recording();
    EXPECT_TRUE(media.store[0]->is_stopped());
    EXPECT_FALSE(presentation().is_recording());
}

// The menu's state is the recorders' own: what the recorder panel does (here: its Pause and
// Stop on the streamer) shows in the menu at once.
TEST_F(RecordingTasksTest, TheMenuFollowsWhatThePanelDid) {
    add(false);
    EXPECT_FALSE(presentation().is_recording());
    presentation().start_recording();
    EXPECT_TRUE(presentation().is_recording());
    // A paused recorder still counts as recording; only a stopped one does not.
    media.store[0]->pause();
    EXPECT_TRUE(presentation().is_recording());
    media.store[0]->stop();
    EXPECT_FALSE(presentation().is_recording());
    media.store[0]->start();
    EXPECT_TRUE(presentation().is_recording());
    presentation().stop_recording();
    EXPECT_TRUE(media.store[0]->is_stopped());
    EXPECT_FALSE(presentation().is_recording());
}

TEST_F(RecordingTasksTest, StartWithEveryRecorderRunningOpensTheStreamerPopup) {
    class NoWidgets final : public velmar::ui::ImWidgetLoader {
    public:
        void load_widgets(const std::shared_ptr<IAppService>&, velmar::ui::LayoutManager&, velmar::ui::PopupContext&,
                          const std::shared_ptr<vid::IFltCreator>&) override {}
    };
    velmar::test::UiDriver driver;  // the UI state draws into its Dear ImGui context
    auto service = std::make_shared<velmar::test::RecordingAppService>();
    // Made after the driver, whose context it needs, and with a loader that adds no widgets, so
    // the popup queue is all there is to look at.
    auto state = std::make_shared<ImContextBase>(service, nullptr, std::make_unique<NoWidgets>(), tmp.path());

    // Without the UI state nothing is shown, and nothing records.
    presentation().start_recording();
    EXPECT_FALSE(presentation().is_recording());
    EXPECT_EQ(state->popup_queue().size(), 0u);

    presentation().ui_state = state;
    add(true);
    // The only recorder already runs, so start finds none to act on and queues one popup instead.
    // The running recorder is left alone.
    presentation().start_recording();
    EXPECT_EQ(state->popup_queue().size(), 1u);
    EXPECT_TRUE(media.store[0]->is_running());

    // The virtual camera entries must not reach the file recorders: the same streamer still runs
    // after both calls.
    presentation().start_virtual_camera();
    presentation().stop_virtual_camera();
    EXPECT_TRUE(presentation().is_recording());
    EXPECT_TRUE(media.store[0]->is_running());
}

// The service made over a back end with a real media engine records through that engine.
class EngineRecordingTest : public velmar::test::AppBackendTest {};

TEST_F(EngineRecordingTest, AFileRecorderGetsTheFileSinksSinkAndAStreamerKeptByTheStore) {
    ASSERT_TRUE(app->media);
    ASSERT_TRUE(app->streamer_store);
    AppServiceImpl service(app.get(), nullptr);
    auto pipe = engine::get_components<engine::PipeComponent>(*app->editor_canvas.pipe_object).front();
    media::VideoInfo small = video_info();
    // A size unlike the helper's 1920x1080, so the check on the sink's stream shows that the given
    // value was carried through.
    small.dimension = {64, 48};
    const std::string destination = (tmp / "take.mp4").string();
    testing::internal::CaptureStdout();  // the file sink announces itself there
    service.action_tasks()->object_modification()->add_file_recorder(pipe, destination, small, {}, false);
    testing::internal::GetCapturedStdout();

    const auto kept = app->streamer_store->streamers();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, destination);
    // The store's entry does not own the sink, so lock() also checks that something else still
    // keeps it alive.
    const auto sink = kept[0].sink.lock();
    ASSERT_TRUE(sink);
    EXPECT_TRUE(dynamic_cast<win::UrlSink*>(sink.get()));
    EXPECT_EQ(sink->video_stream(0)->info().dimension, (utils::ImgSize{64, 48}));

    RecordFilter* recorder = nullptr;
    for (auto* f : pipe->pipe().filters())
        if (auto* r = dynamic_cast<RecordFilter*>(f)) recorder = r;
    ASSERT_TRUE(recorder);
    // The recorder and the store must refer to the same streamer, otherwise the menu would drive
    // one and the store keep another.
    EXPECT_EQ(recorder->streamer(), kept[0].streamer);
    EXPECT_TRUE(kept[0].streamer->is_stopped());

    // The menu drives it like any recorder.
    service.action_tasks()->presentation()->start_recording();
    EXPECT_TRUE(kept[0].streamer->is_running());
    service.action_tasks()->presentation()->stop_recording();
    EXPECT_TRUE(kept[0].streamer->is_stopped());
}

}  // namespace
}  // namespace velmar::vosk
