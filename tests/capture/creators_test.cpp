// The capture-level creators over cameras, windows and monitors of our own, the file-sink
// configuration, and the registration of the standard creators.
#include "capture/creators/camera_source_creator.hpp"
#include "capture/creators/file_sink_creator.hpp"
#include "capture/creators/media_engine_factory.hpp"
#include "capture/creators/screen_source_creators.hpp"
#include "capture/creators/sparse_frame_source_creator.hpp"
#include "media/fake_creators.hpp"
#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"
#include "support/user_home.hpp"
#include "utils/files/file_io.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmar::test {
namespace {

using nlohmann::json;

// A camera that opens and delivers nothing.
class IdleCamera final : public hal::IVideoCaptureDevice {
public:
    bool open(utils::ImgSize) override { return true; }
    bool start() override { return running_ = true; }
    bool stop() override { return !(running_ = false); }
    bool is_running() const override { return running_; }
    void read_sample() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
    hal::CaptureFormat frame_size() const override { return {}; }
    void set_frame_callback(hal::FrameCallback) override {}

private:
    std::atomic<bool> running_{false};
};

CameraDevices cameras(std::vector<std::string> names, std::vector<std::string>* opened = nullptr) {
    CameraDevices d;
    d.list = [names] { return names; };
    d.open = [names, opened](std::string_view name) -> std::unique_ptr<hal::IVideoCaptureDevice> {
        if (std::find(names.begin(), names.end(), name) == names.end() || name == "unplugged") return nullptr;
        if (opened) opened->emplace_back(name);
        return std::make_unique<IdleCamera>();
    };
    return d;
}

const MSourceType& made(const SourceResult& r) {
    if (!r.value) throw std::runtime_error("no value: " + r.error);
    return std::get<0>(*r.value);
}

TEST(CamSourceCreator, ANameOfAListedCameraWinsOverTheConfiguration) {
    const PropertyMap names_b{{"Name", property::Text{"B"}}};
    {
        CamSourceCreator only_a(cameras({"A"}));
        const auto r = only_a.create("Linux Camera Device\nA", "given", names_b);
        EXPECT_EQ(made(r).name, "A");  // the camera's name, not the given one
        EXPECT_EQ(made(r).config, "Linux Camera Device\nA");
        EXPECT_TRUE(made(r).creator_flag);
        EXPECT_EQ(std::get<property::Text>(made(r).properties.at("Name")).value, "A");
    }
    CamSourceCreator both(cameras({"A", "B"}));
    const auto r = both.create("Linux Camera Device\nA", "given", names_b);
    EXPECT_EQ(made(r).name, "given");
    EXPECT_EQ(made(r).config, "Linux Camera Device\nB");
    EXPECT_EQ(made(both.create("Linux Camera Device\nA", "g", {{"Name", property::Text{}}})).name, "A");
    EXPECT_THROW(both.create("Linux Camera Device\nA", "g", {}), std::out_of_range);
}

TEST(CamSourceCreator, Failures) {
    CamSourceCreator creator(cameras({"A", "unplugged"}));
    const PropertyMap none{{"Name", property::Text{}}};
    EXPECT_EQ(creator.create("Camera\nA", "g", none).error, "Cam Import Error");
    EXPECT_EQ(creator.create("Linux Camera Device\nC", "g", none).error, "Cannot Find Camera C");
    EXPECT_EQ(creator.create("Linux Camera Device\nunplugged", "g", none).error, "Cannot Find Camera unplugged");
    auto query = std::make_shared<ScriptedQuery>();
    // The list closed without a choice: a cancel, not an error.
    const auto closed = creator.query_create(query);
    EXPECT_TRUE(closed.cancelled);
    EXPECT_FALSE(closed.value);
    EXPECT_EQ(closed.error, "");
    EXPECT_EQ(query->asked.at(0), (std::vector<std::string>{"A", "unplugged"}));
    query->choices.push_back(7);
    EXPECT_EQ(creator.query_create(query).error, "Cam Import Error");
    CamSourceCreator none_plugged(cameras({}));
    auto unasked = std::make_shared<ScriptedQuery>();
    const auto empty = none_plugged.query_create(unasked);
    EXPECT_EQ(empty.error, "No camera found");
    EXPECT_FALSE(empty.cancelled);
    EXPECT_TRUE(unasked->asked.empty()) << "no empty list to choose from";
    query->choices.push_back(1);
    EXPECT_EQ(creator.query_create(query).error, "Cannot Find Camera unplugged");
    query->choices.push_back(0);
    EXPECT_EQ(made(creator.query_create(query)).config, "Linux Camera Device\nA");
    // A camera's configuration names it by its friendly name, whatever that is.
    for (const char* config : {"Linux Camera Device\nIntegrated Camera: Integrated C", "Linux Camera Device\n/dev/video0"})
        EXPECT_TRUE(creator.owns_config(config)) << config;
    for (const char* config : {"Linux Camera Device\n", "Linux Camera Device", "short", "File Source\nclip.mp4",
                               "Linux Camera DeviceX\nA"})
        EXPECT_FALSE(creator.owns_config(config)) << config;
}

// Windows and monitors from a list; made sources are scripted ones.
struct FakeScreens {
    std::vector<screen::Window_pms> windows{{"Editor - a.txt", {}}, {"Browser", {}}, {"Editor", {}}};
    std::vector<screen::Monitor> monitors{{"Display 0", {}}, {"Display 1", {}}};
    std::vector<std::pair<std::string, bool>> made_windows;
    bool refuse = false;
    ScreenSources sources() {
        ScreenSources s;
        s.windows = [this] { return windows; };
        s.monitors = [this] { return monitors; };
        s.make_window = [this](const screen::Window_pms& w, bool dx, std::uint32_t) -> std::shared_ptr<IMediaSource> {
            made_windows.emplace_back(w.title, dx);
            return refuse ? nullptr : std::make_shared<ScriptedSource>();
        };
        s.make_monitor = [this](const screen::Monitor&, std::uint32_t) -> std::shared_ptr<IMediaSource> {
            return refuse ? nullptr : std::make_shared<ScriptedSource>();
        };
        return s;
    }
};

TEST(WindowSourceCreator, PicksByContainsThenNameThenConfiguration) {
    FakeScreens screens;
    WindowSourceCreator creator(false, screens.sources());
    struct Case {
        PropertyMap properties;
        const char* config;
        const char* picked;
    };
    for (const Case& c : {
             Case{{{"Contains", property::Text{"rows"}}, {"Name", property::Text{"Editor"}}}, "WinSourceCreator\nEditor", "Browser"},
             Case{{{"Contains", property::Text{""}}}, "WinSourceCreator\nBrowser", "Editor - a.txt"},
             Case{{{"Contains", property::Text{"nothing"}}, {"Name", property::Text{"Editor"}}}, "WinSourceCreator\nBrowser", "Editor"},
             Case{{{"Contains", property::Text{}}, {"Name", property::Text{}}}, "WinSourceCreator\nEditor", "Editor"},
             Case{{}, "WinSourceCreator\nBrowser", "Browser"},
         }) {
        const auto r = creator.create(c.config, "given", c.properties);
        ASSERT_TRUE(r.value) << c.config << ": " << r.error;
        EXPECT_EQ(made(r).name, "given");
        EXPECT_EQ(made(r).config, std::string("WinSourceCreator\n") + c.picked);
        EXPECT_EQ(made(r).properties.size(), c.properties.size());
        EXPECT_EQ(screens.made_windows.back(), (std::pair<std::string, bool>{c.picked, false}));
    }
    EXPECT_EQ(creator.create("WinSourceCreator\nEdit", "g", {}).error, "Window Not Found 'Edit'");
    EXPECT_EQ(creator.create("WinSource", "g", {}).error, "Cannot Create Window Source");
    EXPECT_THROW(creator.create("WinSourceCreator\nEditor", "g", {{"Name", property::URL{"x"}}}), std::bad_variant_access);
    screens.refuse = true;
    EXPECT_EQ(creator.create("WinSourceCreator\nEditor", "g", {}).error, "Cannot Find the Window Source");
}

TEST(WindowSourceCreator, AskedForAWindowItLogsAndRecordsTheChoice) {
    FakeScreens screens;
    WindowSourceCreator creator(true, screens.sources());
    auto query = std::make_shared<ScriptedQuery>();
    const auto closed = creator.query_create(query);
    EXPECT_TRUE(closed.cancelled) << "closing the list is a cancel";
    EXPECT_EQ(closed.error, "");
    EXPECT_EQ(query->asked.at(0), (std::vector<std::string>{"Editor - a.txt", "Browser", "Editor"}));
    {
        query->choices.push_back(9);
        ScopedCapture log("");
        EXPECT_EQ(creator.query_create(query).error, "Cannot Find the Window Source");
        EXPECT_TRUE(log.contains("Cannot Get Source in Window Source", spdlog::level::err));
    }
    query->choices.push_back(1);
    ScopedCapture log("");
    const auto r = creator.query_create(query);
    EXPECT_EQ(made(r).name, "Browser");
    EXPECT_EQ(made(r).config, "WinSourceCreator\nBrowser");
    EXPECT_TRUE(made(r).properties.count("Contains"));
    EXPECT_FALSE(std::get<property::Text>(made(r).properties.at("Contains")).value);
    EXPECT_EQ(screens.made_windows.back(), (std::pair<std::string, bool>{"Browser", true}));
    EXPECT_TRUE(log.contains("WinSourceCreator -> Create Browser", spdlog::level::info));
}

TEST(MonitorSourceCreator, MakesTheNamedMonitor) {
    FakeScreens screens;
    MonitorSourceCreator creator(screens.sources());
    const auto r = creator.create("MntSourceCreator\nDisplay 1", "desk", {{"Name", property::Text{"Display 0"}}});
    EXPECT_EQ(made(r).name, "desk");
    EXPECT_EQ(made(r).config, "MntSourceCreator\nDisplay 1");  // properties are not consulted
    EXPECT_FALSE(made(r).creator_flag);
    EXPECT_EQ(creator.create("MntSource", "g", {}).error, "Monitor Source Config Wrong");
    EXPECT_EQ(creator.create("MntSourceCreator\nDisplay 9", "g", {}).error, "Cannot Get Monitor Source");
    auto query = std::make_shared<ScriptedQuery>();
    query->choices.push_back(0);
    EXPECT_EQ(made(creator.query_create(query)).name, "Display 0");
    ScopedCapture log("");
    EXPECT_EQ(creator.query_create(query).error, "Cannot Get Monitor Source");
    EXPECT_TRUE(log.contains("Cannot Get Source in Monitor Source", spdlog::level::err));
}

TEST(SparseFrameSourceCreator, NamesTheSourceAfterItsFile) {
    TempDir dir;
    const auto file = dir / "talk.seq";
    utils::write_file(file, "x");
    std::vector<std::filesystem::path> opened;
    SparseFrameSourceCreator creator([&](const std::filesystem::path& p) -> std::shared_ptr<IMediaSource> {
        opened.push_back(p);
        return std::make_shared<ScriptedSource>();
    });
    const auto by_property = creator.create("Sparse_Frame_Source\n/elsewhere", "ignored",
                                            {{"File_Path", property::FilePath{file}}});
    EXPECT_EQ(made(by_property).name, "talk.seq");
    EXPECT_EQ(made(by_property).config, "Sparse_Frame_Source\n" + file.string());
    const auto by_config = creator.create("Sparse_Frame_Source\n" + file.string(), "ignored", {{"File_Path", property::FilePath{}}});
    EXPECT_EQ(made(by_config).name, "talk.seq");
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(creator.create("Other\nx", "n", {{"File_Path", property::Text{"x"}}}).error, "SFR Import Error");
    EXPECT_EQ(creator.create("Sparse_Frame_Source\n/no/file", "n", {{"File_Path", property::FilePath{}}}).error,
              "SFR No File '/no/file'");
    EXPECT_THROW(creator.create("Sparse_Frame_Source\n/no/file", "n", {}), std::out_of_range);
    auto query = std::make_shared<ScriptedQuery>();
    EXPECT_EQ(creator.query_create(query).error, "SFR Import Error");
    query->files.push_back("/some/where/demo.seq");
    EXPECT_EQ(made(creator.query_create(query)).name, "demo.seq");
}

TEST(FileSinkCreator, RewritesTheConfigurationUnderTheGivenName) {
    std::vector<std::string> urls;
    std::vector<std::size_t> audio_streams;
    FileSinkCreator creator([&](std::string_view url, const media::VideoInfo& v, const std::vector<media::AudioInfo>& a)
                                -> std::shared_ptr<IMediaSink> {
        urls.emplace_back(url);
        EXPECT_EQ(v.dimension.width, 64u);
        audio_streams.push_back(a.size());
        return std::make_shared<RecordingSink>(1, 1);
    });
    const media::VideoInfo video{1000, 10, 1, 25, {64, 48}, {}};
    const std::string config = file_sink_config("/tmp/out.mp4", "first", video, {media::AudioInfo{128000, 1, 48000, 48000, {}}});
    EXPECT_TRUE(creator.owns_config(config));
    const auto r = creator.create(config, "second", {{"k", property::Text{"v"}}});
    ASSERT_TRUE(r.value) << r.error;
    const auto& record = std::get<0>(*r.value);
    EXPECT_EQ(record.name, "second");
    EXPECT_EQ(record.properties.size(), 1u);
    const std::string body = record.config.substr(16);
    EXPECT_EQ(record.config.substr(0, 16), "File Media Sink\n");
    EXPECT_EQ(body.find("{\"info\":"), 0u);
    EXPECT_EQ(json::parse(body)["name"], "second");
    EXPECT_LT(body.find("\"name\""), body.find("\"url\""));
    EXPECT_EQ(urls, (std::vector<std::string>{"/tmp/out.mp4"}));
    EXPECT_EQ(audio_streams, (std::vector<std::size_t>{1}));

    EXPECT_EQ(creator.create("File Media Sin", "n", {}).error, "No File Sink File Media Sin");
    EXPECT_THROW(creator.create("File Media Sink\n{bad", "n", {}), json::parse_error);
    EXPECT_THROW(creator.create("File Media Sink\n{\"url\":3,\"info\":{}}", "n", {}), json::type_error);
    EXPECT_EQ(creator.query_create(std::make_shared<ScriptedQuery>()).error, "File Sink Import Not Implemented");
    // A saved workspace may only record into files.
    for (const char* url : {"tcp://10.0.0.1:9000/a.mp4", "pipe:1.mp4", "rtmp://host/live.flv"})
        EXPECT_EQ(creator.create(file_sink_config(url, "n", video, {}), "n", {}).error,
                  std::string("File Sink Path Not Local ") + url);
    EXPECT_TRUE(creator.create(file_sink_config("rec/a:b.mp4", "n", video, {}), "n", {}).value);
    EXPECT_EQ(urls.size(), 2u);
}

TEST(MediaEngineFactory, RegistersTheStandardCreatorsInOrder) {
    UserHome user;
    std::filesystem::create_directories(user.config / ".dodozivuzi");
    utils::write_file(user.config / ".dodozivuzi" / "win_settings.json", R"({"dx_capture":false})");
    auto assets = make_media_engine();
    std::vector<std::string> sources, sinks;
    for (auto* c : list_source_creators(assets->source_creators)) sources.push_back(c->name());
    for (auto* c : list_sink_creators(assets->sink_creators)) sinks.push_back(c->name());
    EXPECT_EQ(sources, (std::vector<std::string>{"Camera Source", "File Source", "Window Source", "Monitor Source",
                                                 "Recorded Presentation", "Audio Mic Source"}));
    EXPECT_EQ(sinks, (std::vector<std::string>{"File Sink", "VCam Sink"}));
    EXPECT_FALSE(dynamic_cast<WindowSourceCreator&>(*assets->source_creators[2]).dx_capture());
}

}  // namespace
}  // namespace velmar::test
