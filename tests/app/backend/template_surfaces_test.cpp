// Template surfaces and their media sources through a workspace save and load of the back end.
#include "backend_fixture.hpp"
#include "sub_modules/surface_2d_template/template_media_source.hpp"
#include "sub_modules/surface_2d_template/template_objects.hpp"
#include "support/capture_sink.hpp"
#include "support/saved_templates.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/files/file_io.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;

class TemplateSurfaceWorkspace : public AppBackendTest {
protected:
    std::shared_ptr<engine::IGameObject> board() {
        for (auto& object : controller->scene().scene().root_objects())
            if (object->name() == "Board") return object;
        return nullptr;
    }
    // Saves into "show" and opens it again, both without a message.
    void save_and_reopen() {
        const auto root = tmp / "show";
        testing::internal::CaptureStdout();  // template sources print their text when saved
        app->save_worskpace(root.string());
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ui.shown.empty()) << ui.shown[0].info.message;
        app->load_workspace_(root.string());
        ASSERT_TRUE(ui.shown.empty()) << ui.shown[0].info.message;
    }
};

// Polls the template's frames (a saved source is made again on a background task) until one of
// `width` arrives. The limit only keeps a broken player from hanging the test: on a busy machine
// the first frame has taken seconds.
std::optional<media::VideoFrame> frame_of_width(vosk::I2DSourceTemplate& source, std::uint64_t width) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        auto frame = source.video_frame();
        if (frame && frame->payload->meta.size.width == width) return frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

// A 16x16 clip made through the engine's "File Source" creator and filed under its group, as the
// source-creation popup leaves it.
class TemplateSourceWorkspace : public TemplateSurfaceWorkspace {
protected:
    void SetUp() override {
        TemplateSurfaceWorkspace::SetUp();
        ASSERT_TRUE(app->media);
        clip = tmp / "clip.nut";
        ASSERT_EQ(std::system(("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=s=16x16:r=10:d=5 "
                               "-c:v rawvideo -pix_fmt rgb24 '" + clip.string() + "'").c_str()),
                  0);
        files = app->media->source_creators[1].get();
        ASSERT_EQ(files->name(), "File Source");
        auto made = files->create("File Media Source\n" + clip.string(), "intro", {});
        ASSERT_TRUE(made.value) << made.error;
        intro = std::get<0>(*made.value);
        app->media->sources.add(files->name(), intro);
    }

    std::filesystem::path clip;
    vosk::SourceCreator* files = nullptr;
    vosk::MSourceType intro;
};

TEST_F(TemplateSourceWorkspace, ATemplateSourceIsSavedUnderItsCreatorAndMadeAgainOnLoad) {
    auto wrap = app->surf_templates.create_source_wrap(intro);
    testing::internal::CaptureStdout();
    const auto saved = nlohmann::json::parse(wrap->save());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(saved.at("data").at("src_creator"), "File Source");
    EXPECT_EQ(saved.at("data").at("m_source").at("name"), "intro");

    // On a surface: a template that no surface shows is not kept.
    auto object = controller->scene().create_object("Board", nullptr);
    auto surface = app->surf_templates.create_template_surface("Board");
    object->add_component(surface);
    auto* board = surface->src_template();
    board->set_source_wrap(std::move(wrap));
    ASSERT_TRUE(frame_of_width(*board, 16));
    surface.reset();
    ASSERT_NO_FATAL_FAILURE(save_and_reopen());

    auto templates = app->surf_templates.templates();
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0]->name(), "Board");
    // A new source of the clip, made by the creator the file names, plays through the engine.
    auto frame = frame_of_width(*templates[0], 16);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload->meta.size.height, 16u);
    auto* loaded = templates[0]->source_wrap();
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->source());
    EXPECT_NE(loaded->source(), intro.source);
    EXPECT_EQ(templates[0]->play_state(), interf_2D::PlayState::Playing);
}

// A presenter puts a second clip on a surface whose first clip has ended: the second plays to its
// own end.
TEST_F(TemplateSourceWorkspace, TheNextClipOnASurfacePlaysAfterTheFirstHasEnded) {
    // One second each, told apart by their widths.
    const auto one_second_clip = [&](const char* name, int width) {
        const auto path = tmp / (std::string(name) + ".nut");
        EXPECT_EQ(std::system(("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=s=" +
                               std::to_string(width) + "x16:r=10:d=1 -c:v rawvideo -pix_fmt rgb24 '" + path.string() +
                               "'").c_str()),
                  0);
        auto made = files->create("File Media Source\n" + path.string(), name, {});
        EXPECT_TRUE(made.value) << made.error;
        if (!made.value) return vosk::MSourceType{};
        app->media->sources.add(files->name(), std::get<0>(*made.value));
        return std::get<0>(*made.value);
    };
    const auto first = one_second_clip("first", 16);
    ASSERT_TRUE(first.source);

    ScopedCapture media_log("media");
    auto* board = app->surf_templates.create_template("Board");
    board->set_source_wrap(app->surf_templates.create_source_wrap(first));
    ASSERT_TRUE(frame_of_width(*board, 16));
    const auto ended = [&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            board->video_frame();
            if (media_log.contains("Source Fetcher EOF") && board->play_state() == interf_2D::PlayState::Stopped)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    ASSERT_TRUE(ended()) << "the first clip never ended";
    media_log.sink().clear();

    // Imported once the first has ended, as a presenter does.
    const auto second = one_second_clip("second", 24);
    ASSERT_TRUE(second.source);
    board->set_source_wrap(app->surf_templates.create_source_wrap(second));
    EXPECT_EQ(board->play_state(), interf_2D::PlayState::Playing);
    EXPECT_TRUE(frame_of_width(*board, 24)) << "no frame of the second clip";
    EXPECT_TRUE(ended()) << "the second clip never reached its end";
}

// Import, delete, import again: a deleted surface takes its template and player with it, and the
// save keeps only what the scene shows.
TEST_F(TemplateSourceWorkspace, DeletingATemplateSurfaceDeletesItsTemplateFromTheEngineAndTheSave) {
    auto object = controller->scene().create_object("Board", nullptr);
    for (int round = 0; round < 10; ++round) {
        vosk::apply_media_source(app->surf_templates, *object, intro);
        ASSERT_EQ(app->surf_templates.templates().size(), 1u) << "round " << round;
        if (round < 9) object->remove_component(vosk::template_surface_of(*object));
    }
    ASSERT_NO_FATAL_FAILURE(save_and_reopen());
    EXPECT_EQ(saved_template_count(tmp / "show"), 1u);
    ASSERT_EQ(app->surf_templates.templates().size(), 1u);
    ASSERT_TRUE(board());
    auto surface = vosk::template_surface_of(*board());
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->src_template(), app->surf_templates.templates()[0]);

    board()->remove_component(surface);
    surface.reset();
    EXPECT_TRUE(app->surf_templates.templates().empty());
    ASSERT_NO_FATAL_FAILURE(save_and_reopen());
    EXPECT_EQ(saved_template_count(tmp / "show"), 0u);
    EXPECT_TRUE(app->surf_templates.templates().empty());
}

// Each import lists a new source of the file: a deleted surface's one leaves the table (and closes
// its file) while the same file stays listed and no other surface plays it.
TEST_F(TemplateSourceWorkspace, ADeletedSurfacesSourceLeavesTheTableOnlyWhileTheFileStaysListed) {
    const auto listed = [&] { return app->media->sources.entries(files->name()).size(); };
    const auto import = [&] {
        auto made = files->create(intro.config, intro.name, {});
        EXPECT_TRUE(made.value) << made.error;
        const auto source = std::get<0>(*made.value);
        app->media->sources.add(files->name(), source);
        return source;
    };
    auto board = controller->scene().create_object("Board", nullptr);
    std::weak_ptr<media::IMediaSource> first_import;
    for (int round = 0; round < 10; ++round) {
        const auto source = import();
        if (round == 0) first_import = source.source;
        vosk::apply_media_source(app->surf_templates, *board, source);
        if (round < 9) board->remove_component(vosk::template_surface_of(*board));
    }
    EXPECT_EQ(listed(), 2u) << "the fixture's listing and the surface's own source";
    EXPECT_TRUE(first_import.expired()) << "a deleted surface's source still open";

    // The last listing of a file stays, and a source two surfaces play stays while one plays it.
    board->remove_component(vosk::template_surface_of(*board));
    EXPECT_EQ(listed(), 1u);
    EXPECT_TRUE(app->media->sources.holds(intro.source));
    auto wall = controller->scene().create_object("Wall", nullptr);
    const auto shared = import();
    vosk::apply_media_source(app->surf_templates, *board, shared);
    vosk::apply_media_source(app->surf_templates, *wall, shared);
    board->remove_component(vosk::template_surface_of(*board));
    EXPECT_TRUE(app->media->sources.holds(shared.source)) << "dropped while the wall plays it";
    wall->remove_component(vosk::template_surface_of(*wall));
    EXPECT_FALSE(app->media->sources.holds(shared.source));
    EXPECT_EQ(listed(), 1u);
}

// Saves made before kept the templates of deleted surfaces; opening one plays none of them.
TEST_F(TemplateSurfaceWorkspace, TemplatesNoSurfaceShowsAreDroppedWhenAWorkspaceOpens) {
    auto object = controller->scene().create_object("Board", nullptr);
    object->add_component(app->surf_templates.create_template_surface("Board"));
    for (const char* stray : {"Board", "Gone", "Gone"}) app->surf_templates.create_template(stray);
    ASSERT_EQ(app->surf_templates.templates().size(), 4u);
    ASSERT_NO_FATAL_FAILURE(save_and_reopen());
    const auto templates = app->surf_templates.templates();
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(vosk::template_surface_of(*board())->src_template(), templates[0]);
}

TEST_F(TemplateSourceWorkspace, ASourceNoRegisteredCreatorMadeGetsNoWrapper) {
    auto made = files->create("File Media Source\n" + clip.string(), "stray", {});
    ASSERT_TRUE(made.value) << made.error;
    const auto stray = std::get<0>(*made.value);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        vosk::MSourceType source;
    };
    const std::vector<Case> cases{
        {"in no table group", [] {}, stray},
        {"filed under a name no creator has", [&] { app->media->sources.add("Nobody", stray); }, stray},
        {"a same-named object of another creator's group", [] {}, vosk::MSourceType{stray.source, "intro", intro.config, false, {}}},
        {"taken out of the table", [&] { app->media->sources.remove(intro.source); }, intro},
        {"no source at all", [] {}, vosk::MSourceType{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        ScopedCapture log(utils::app_logger()->name());
        try {
            app->surf_templates.create_source_wrap(c.source);
            ADD_FAILURE() << "a wrapper was made";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Cannot Find Src Creator for Obj");
        }
        EXPECT_TRUE(log.sink().contains("Cannot Find Src Creator for Obj", spdlog::level::critical));
    }
}

// A machine without a sound card, as users have it: SDL's default driver (the test environment's
// dummy driver taken away) finds no output on this machine, or no driver works at all; beside it a
// window-capture setting file that is damaged or fine. The media engine is made all the same, over
// a silent play device, and a clip plays onto a template surface.
TEST_F(TemplateSurfaceWorkspace, WithoutASoundCardOrWithADamagedSettingFileTheMediaEngineStillPlays) {
    const auto clip = tmp / "clip.nut";
    ASSERT_EQ(std::system(("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=s=16x16:r=10:d=5 "
                           "-c:v rawvideo -pix_fmt rgb24 '" + clip.string() + "'").c_str()),
              0);
    const auto settings = user.config / ".dodozivuzi" / "win_settings.json";
    struct Case {
        std::optional<std::string> driver;  // nothing: SDL's own default
        std::optional<std::string> settings;
        bool surely_silent;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false},
        {"no_such_driver", std::nullopt, true},
        {"dummy", std::string("{\"dx_capture\": tru"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver.value_or("default driver") + ", settings " + c.settings.value_or("missing"));
        app.reset();
        ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        std::filesystem::remove(settings);
        if (c.settings) {
            std::filesystem::create_directories(settings.parent_path());
            std::ofstream(settings) << *c.settings;
        }
        ScopedCapture media_log("media");
        ScopedCapture app_log(utils::app_logger()->name());
        app = std::make_unique<vosk::AppBackend>(&*controller, nullptr);
        app->set_ui_service([this]() -> vosk::ui::IService& { return ui; });
        ASSERT_TRUE(app->media) << "no media engine";
        EXPECT_FALSE(app_log.contains("Media Engine Not Available"));
        if (c.surely_silent) {
            // The play device opens on a thread of its own.
            EXPECT_TRUE(media_log.wait_for("No Audio Playback Device", spdlog::level::warn, std::chrono::seconds(60)));
        }
        EXPECT_EQ(utils::read_file(settings.c_str()), R"({"dx_capture":true})");

        auto* files = app->media->source_creators[1].get();
        auto made = files->create("File Media Source\n" + clip.string(), "intro", {});
        ASSERT_TRUE(made.value) << made.error;
        app->media->sources.add(files->name(), std::get<0>(*made.value));
        auto* board = app->surf_templates.create_template("Board");
        board->set_source_wrap(app->surf_templates.create_source_wrap(std::get<0>(*made.value)));
        ASSERT_TRUE(frame_of_width(*board, 16));
        EXPECT_EQ(board->play_state(), interf_2D::PlayState::Playing);
    }
}

TEST_F(TemplateSurfaceWorkspace, ASavedTemplateSurfaceComesBackOnATemplateOfItsName) {
    auto object = controller->scene().create_object("Board", nullptr);
    auto surface = app->surf_templates.create_template_surface("Board");
    surface->set_primary(true);
    object->add_component(surface);
    ASSERT_NO_FATAL_FAILURE(save_and_reopen());
    auto templates = app->surf_templates.templates();
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0]->name(), "Board");
    ASSERT_TRUE(board());
    auto loaded = vosk::template_surface_of(*board());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->src_template(), templates[0]);
    EXPECT_TRUE(loaded->is_primary());
    // The template plays its fill picture through a real player.
    EXPECT_EQ(templates[0]->play_state(), interf_2D::PlayState::Playing);
    auto frame = frame_of_width(*templates[0], 1920);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload->data[0], 255);
}

// The stream is read whole before the open workspace goes: a load that fails after the template
// block keeps the templates, and the surfaces that show them.
TEST_F(TemplateSurfaceWorkspace, ALoadThatFailsAfterTheTemplatesKeepsTheTemplatesAndTheirSurfaces) {
    const auto root = tmp / "show";
    app->save_worskpace(root.string());
    auto object = controller->scene().create_object("Board", nullptr);
    object->add_component(app->surf_templates.create_template_surface("Board"));

    // Cut the table stream just after the template block.
    const auto bin = root / "workspace" / "bin_data";
    std::string data;
    {
        std::ifstream in(bin, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto end = data.find("2D_Template_Table_End\n");
    ASSERT_NE(end, std::string::npos);
    std::ofstream(bin, std::ios::binary | std::ios::trunc) << data.substr(0, end + 22);

    const auto before = app->surf_templates.templates();
    app->load_workspace_(root.string());
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown[0].info.title, "Load Failed");
    EXPECT_EQ(app->surf_templates.templates(), before);
    ASSERT_TRUE(board());
    const auto surface = vosk::template_surface_of(*board());
    ASSERT_TRUE(surface);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(surface->src_template(), before.back());
}

}  // namespace
}  // namespace velmar::test
