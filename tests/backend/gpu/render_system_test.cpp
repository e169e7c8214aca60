/*
 * Builds a complete render backend for each test and drives it through its render system. Services
 * hand out cameras, lights and players by id, and the backend makes the textures, samplers and
 * meshes that the system then uses. A frame starts with a material and optional instances.
 * Rendering then pulls a picture from each active player's source into its texture, records the
 * collected commands and empties the lists. Since every test has a new backend, ids and caches
 * start afresh, but the working folder is shared by the whole process.
 */
#include "backend/passes/material_manager.hpp"
#include "backend/passes/pipeline_cache.hpp"
#include "backend/system/render_backend.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/core/texture_handles.hpp"
#include "device_fixture.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace velmar::backend {
namespace {

// The render system reads "resources/materials.json" from the working folder.
struct RenderBackendTest : ::testing::Test {
    // The folder must be changed before the backend is created, because the materials file is
    // found relative to it. If chdir fails, the ASSERT leaves SetUp before a backend is made. The
    // change is not undone afterwards.
    void SetUp() override {
        ASSERT_EQ(::chdir(VELMAR_BINARY_DIR), 0);
        backend = create_render_backend({});
    }
    RenderSystem& rs() { return backend->render_system(); }

    std::unique_ptr<RenderBackend> backend;
};

// The services share no base type here, so a template serves all three. FAIL needs a function that
// returns void, and it leaves only this helper, so the caller goes on with its next check.
template <class Service>
void expect_unknown_id_throws(Service& service, std::uint32_t id) {
    try {
        service.erase(id);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
}

// Each service counts for itself, so the first camera, light and player all get 1. After camera 1
// is erased the next one is 2, which keeps an old id from reaching a new camera.
TEST_F(RenderBackendTest, IdsStartAtOneAndAreNeverReused) {
    velmar::test::ScopedCapture cap("backend");
    auto& cameras = rs().camera_service();
    auto& lights = rs().light_service();
    auto& players = rs().player2_service();
    EXPECT_EQ(cameras.create().first, 1u);
    EXPECT_EQ(lights.create().first, 1u);
    EXPECT_EQ(players.create().first, 1u);
    EXPECT_TRUE(cap.contains("Camera Created with ID 1", spdlog::level::info));
    EXPECT_TRUE(cap.contains("Light Created with ID 1", spdlog::level::info));

    cameras.erase(1);
    EXPECT_TRUE(cap.contains("Cam Erased 1", spdlog::level::info));
    EXPECT_FALSE(cameras.find(1));
    auto [next, camera] = cameras.create();
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(camera.get().id, 2u);
    EXPECT_EQ(cameras.find(2)->get().width, 800u);

    // An id that was erased, 1, and ids that were never given out, 7 and 9, fail in the same way.
    expect_unknown_id_throws(cameras, 1);
    expect_unknown_id_throws(lights, 7);
    expect_unknown_id_throws(players, 9);
    // The failed erases must leave the existing records in place.
    EXPECT_TRUE(lights.find(1));
    EXPECT_TRUE(players.find(1));
}

TEST_F(RenderBackendTest, NewLightHasTheRecordDefaults) {
    auto [id, ref] = rs().light_service().create();
    const Light& light = ref.get();
    EXPECT_EQ(light.id, id);
    EXPECT_EQ(light.direction, (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(light.rotation, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(light.cutoff, 30.0f);
    EXPECT_EQ(light.outer_cutoff, 45.0f);
    EXPECT_FLOAT_EQ(light.constant_factor, 0.1f);
    EXPECT_TRUE(light.light_on);
    // Erasing one light keeps the other's record where it was.
    auto second = rs().light_service().create();
    rs().light_service().erase(id);
    // The addresses are compared, not the values: a reference from create has to stay valid while
    // other lights are erased, so the storage must not move its records.
    EXPECT_EQ(&rs().light_service().find(second.first)->get(), &second.second.get());
}

TEST_F(RenderBackendTest, EnvBoxTakesOnlyCubeMaps) {
    const utils::ImageMetaData meta({4, 4}, utils::pixel::RGBA8);
    auto cube = backend->create_cube_texture({"sky", meta});
    auto flat = backend->create_texture_2d({"flat", meta});
    velmar::test::ScopedCapture cap("backend");
    EnvBox& box = rs().create_env_box(cube);
    EXPECT_EQ(box.texture, cube);
    EXPECT_EQ(box.tag, 1);
    EXPECT_TRUE(cap.contains("Env Box with Texture 1 Add", spdlog::level::info));

    // Built before the try block because the exception and the log line must both carry exactly
    // this text.
    const std::string expected = "Env Box Create Texture " + std::to_string(flat->id()) + " Target not Cube Map";
    try {
        rs().create_env_box(flat);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(e.what(), expected);
    }
    EXPECT_TRUE(cap.contains(expected, spdlog::level::err));
    ASSERT_TRUE(rs().env_box());
    // The refused texture must not have replaced the cube map or removed the box.
    EXPECT_EQ(rs().env_box()->texture, cube);

    auto other = backend->create_cube_texture({"sky2", meta});
    // A second valid call changes the existing box in place, so references handed out earlier see
    // the new texture.
    EXPECT_EQ(&rs().create_env_box(other), &box);
    EXPECT_EQ(box.texture, other);
}

TEST_F(RenderBackendTest, TextureCreatorsTakeTheGivenSamplerOrMakeADefaultOne) {
    const utils::ImageMetaData meta({4, 4}, utils::pixel::RGBA8);
    SamplerDesc nearest;
    nearest.mag_filter = nearest.min_filter = 0;
    auto given = backend->create_sampler(nearest);
    auto flat = backend->create_texture_2d({"flat", meta}, given);
    auto cube = backend->create_cube_texture({"sky", meta}, given);
    EXPECT_EQ(flat->get_sampler(), given);
    EXPECT_EQ(cube->get_sampler(), given);
    EXPECT_EQ(flat->name(), "flat");
    EXPECT_TRUE(cube->is_cube_map());
    auto plain = backend->create_texture_2d({"plain", meta});
    ASSERT_TRUE(plain->get_sampler());
    EXPECT_NE(plain->get_sampler(), given);
    // Compared with a default-made description instead of fixed numbers, so the check still holds
    // if the defaults change.
    EXPECT_EQ(plain->sampler_desc().mag_filter, SamplerDesc{}.mag_filter);
    EXPECT_EQ(plain->sampler_desc().max_lod, SamplerDesc{}.max_lod);
}

// A moving picture whose frames are filled with their number; throws on request.
class CountingSource final : public IImageSource {
public:
    utils::ImgSize size() override { return {8, 4}; }
    const utils::Image* next_image() override {
        // Throwing before the counter goes up means a failed call uses no frame number: after
        // frames 1 and 2 and three failures, the next picture is 3.
        if (fail) throw std::runtime_error("source failed");
        image = utils::Image({8, 4}, utils::pixel::RGBA8);
        std::fill(image.data.begin(), image.data.end(), static_cast<std::uint8_t>(++frame));
        // The pointer refers to the source's own member, so the picture is overwritten by the next
        // call and lives no longer than the source.
        return &image;
    }
    utils::Image image;
    int frame = 0;
    bool fail = false;
};

// Covers three stages with one player: two good frames, three with a failing source, and a
// recovery. Whatever the source does, each frame must be recorded and leave the command lists
// empty.
TEST_F(RenderBackendTest, FramesUploadActivePlayersAndAlwaysClearTheCommandLists) {
    auto source = std::make_shared<CountingSource>();
    auto [id, player_ref] = rs().player2_service().create();
    IVideoPlayer2& player = player_ref.get();
    player.set_image_source(source);
    auto texture = player.allocate_texture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->name(), "Video Player Tex");
    player.set_active(true);

    auto material = backend->material_manager().find_material("default_material")->lock();
    for (int tick = 1; tick <= 2; ++tick) {
        rs().set_material(*material);
        rs().add_instance({});
        rs().render();
        // One command comes from the material and one from the instance. The last frame's commands
        // stay readable although the lists themselves have been emptied.
        EXPECT_EQ(rs().last_frame_commands()->size(), 2u);
        EXPECT_TRUE(rs().command_lists().lists().empty());
        auto read = texture->read();
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0]->data[0], tick);
        // The last byte of the 8 x 4 picture at four bytes a pixel, index 127. Together with the
        // first byte it shows that the upload reached the end.
        EXPECT_EQ(read[0]->data[8 * 4 * 4 - 1], tick);
    }

    // A source that throws skips its player, logged once; the frame goes on and the texture
    // keeps its last picture.
    source->fail = true;
    {
        velmar::test::ScopedCapture cap("backend");
        for (int tick = 0; tick < 3; ++tick) {
            rs().set_material(*material);
            rs().add_instance({});
            EXPECT_NO_THROW(rs().render());
            EXPECT_EQ(rs().last_frame_commands()->size(), 2u) << "the frame was recorded";
            EXPECT_TRUE(rs().command_lists().lists().empty());
        }
        // Kept in a local so that begin and end belong to the same container.
        const auto lines = cap.sink().lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const auto& l) {
                                    return l.message == "Player " + std::to_string(id) + " Frame Step Failed: source failed";
                                }),
                  1);
        // Still 2, the last picture uploaded before the source began to fail.
        EXPECT_EQ(texture->read().at(0)->data[0], 2);
    }
    source->fail = false;
    rs().set_material(*material);
    rs().render();
    // Only the material was set this time, so there is one command instead of two.
    EXPECT_EQ(rs().last_frame_commands()->size(), 1u);
    EXPECT_EQ(texture->read().at(0)->data[0], 3);

    rs().player2_service().erase(id);
    EXPECT_FALSE(rs().player2_service().find(id));
}

// Slots are replaced in turn, not by last use. With a, b, c filled, d takes a's slot, the new a
// takes b's and the new b takes c's. The hit on b just before does not save it, although c was
// used less recently.
TEST_F(RenderBackendTest, PipelineCacheKeepsTheLastThreeSizesPerShader) {
    auto& cache = rs().pipeline_resources();
    const utils::ImgSize a{800, 800}, b{1024, 768}, c{640, 480}, d{320, 200};
    velmar::test::ScopedCapture cap("backend");
    auto first = cache.get_pipeline("colored", a);
    // No creation is logged for the first size, so the backend already had this pipeline when the
    // test began.
    EXPECT_FALSE(cap.contains("Creating Pipeline colored"));
    EXPECT_EQ(cache.get_pipeline("colored", a), first);
    auto second = cache.get_pipeline("colored", b);
    EXPECT_TRUE(cap.contains("Creating Pipeline colored", spdlog::level::info));
    EXPECT_NE(second, first);
    EXPECT_EQ(cache.get_pipeline("colored", a), first);
    auto third = cache.get_pipeline("colored", c);
    EXPECT_EQ(cache.get_pipeline("colored", b), second);
    cache.get_pipeline("colored", d);  // replaces a
    EXPECT_EQ(cache.get_pipeline("colored", b), second);
    EXPECT_NE(cache.get_pipeline("colored", a), first);  // made again, into b's slot
    EXPECT_EQ(cache.get_pipeline("colored", c), third);
    EXPECT_NE(cache.get_pipeline("colored", b), second);
    // Another shader has its own slots.
    EXPECT_NE(cache.get_pipeline("textured", a), first);

    try {
        cache.get_pipeline("No Such Shader", a);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Shader No Such Shader Not present");
    }
    EXPECT_TRUE(cap.contains("Shader No Such Shader Not present", spdlog::level::err));
}

TEST_F(RenderBackendTest, BackEndMakesMeshesSamplersAndTextures) {
    auto mesh = backend->create_mesh();
    // Only a lower bound is checked, so the result does not depend on how many meshes were made
    // before.
    EXPECT_GE(mesh->id(), 1);
    auto sampler = backend->create_sampler(SamplerDesc{});
    EXPECT_GE(sampler->id(), 1u);
    auto flat = backend->create_texture_2d({"t", utils::ImageMetaData({2, 2}, utils::pixel::RGBA8)});
    EXPECT_FALSE(flat->is_cube_map());
    EXPECT_TRUE(flat->get_sampler());
}

}  // namespace
}  // namespace velmar::backend
