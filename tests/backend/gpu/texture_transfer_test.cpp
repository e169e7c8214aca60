/*
 * Moves pixels to and from textures along two paths and checks that bytes, sizes and mip levels
 * survive. The first path goes through the immediate context: update, read, partial read and copy,
 * including the inputs that must be refused without side effects. The second uses job objects that
 * are prepared, recorded on a deferred context and take effect when the command list is executed;
 * a read job can be read back after that. Both paths share the manager's records, so a resize made
 * by a job is visible in the views that the immediate context then reads. The device mutex guards
 * the immediate context for both.
 */
#include "backend/resources/texture_transfers.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "backend/core/gpu_resources.hpp"
#include "backend/contexts/immediate_context.hpp"
#include "backend/resources/texture_jobs.hpp"
#include "backend/resources/texture_manager.hpp"
#include "device_fixture.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace velmar::backend {
namespace {

using namespace velmar::gpu;
namespace px = utils::pixel;
using test::pattern;
using test::pixel_at;

// Adds shorthands for textures, their D3D11 descriptions and cube faces to a fixture that already
// supplies an immediate context.
class TextureTransferTest : public test::ContextTest {
protected:
    std::shared_ptr<Texture> make(std::uint64_t w, std::uint64_t h, bool mips = false,
                                  texture::target_type target = texture::target_type::texture_2d,
                                  const px::Format& format = px::RGBA8) {
        return context->create_texture("t", TextureDesc{mips, utils::ImageMetaData({w, h}, format), target,
                                                        texture::sample_bits::x1},
                                       false);
    }

    // Asks D3D11 itself rather than the record, so tests can tell whether the real texture and the
    // record's views agree.
    D3D11_TEXTURE2D_DESC desc_of(const Texture& t) {
        D3D11_TEXTURE2D_DESC d{};
        dx().textures.resource(t.id)->GetDesc(&d);
        return d;
    }

    // Six square images with different third arguments, so mixed-up faces show up when the data is
    // compared.
    std::array<utils::Image, 6> faces(std::uint64_t size) {
        return {pattern(size, size, 10), pattern(size, size, 11), pattern(size, size, 12),
                pattern(size, size, 13), pattern(size, size, 14), pattern(size, size, 15)};
    }
};

TEST_F(TextureTransferTest, UploadWithMipsReadsBackPointSampledLevels) {
    auto t = make(256, 256, true);
    // 256 halves eight times before it reaches 1, which makes nine levels counting the full size.
    ASSERT_EQ(t->mip_levels, 9u);
    const auto image = pattern(256, 256);
    context->update_texture(t, image);

    auto level0 = context->read_image_view(t->views[0]);
    ASSERT_EQ(level0.size(), 1u);
    EXPECT_EQ(level0[0]->data, image.data);

    // Level 3 is 256 / 8 = 32 texels wide. Levels are made by point sampling, so its texel (3, 5)
    // must equal texel (24, 40) of the upload; an averaging filter would give other values.
    auto level3 = context->read_image_view(t->views[3]);
    ASSERT_EQ(level3.size(), 1u);
    ASSERT_EQ(level3[0]->meta.size, (utils::ImgSize{32, 32}));
    for (std::uint64_t y = 0; y < 32; ++y)
        for (std::uint64_t x = 0; x < 32; ++x)
            ASSERT_EQ(pixel_at(*level3[0], x, y), pixel_at(image, x * 8, y * 8)) << x << "," << y;
}

TEST_F(TextureTransferTest, CubeReadGivesSixFacesInOrder) {
    auto t = make(16, 16, false, texture::target_type::cube_map);
    auto six = faces(16);
    // CubeFaces gets just the address of the first image, so the array behind it must hold six and
    // stay alive during the call.
    context->update_texture(t, CubeFaces{six.data()});
    auto read = context->read_image_view(t->views[0]);
    ASSERT_EQ(read.size(), 6u);
    for (std::size_t f = 0; f < 6; ++f) EXPECT_EQ(read[f]->data, six[f].data) << "face " << f;
}

TEST_F(TextureTransferTest, SizeChangingUpdateReallocatesAndRedescribes) {
    auto t = make(8, 8);
    const auto image = pattern(40, 24);
    context->update_texture(t, image);
    // The description is taken from D3D11 and the views from the record. Checking both catches an
    // update that swaps the texture but forgets to describe it anew, or the reverse.
    const auto d = desc_of(*t);
    EXPECT_EQ(d.Width, 40u);
    EXPECT_EQ(d.Height, 24u);
    EXPECT_EQ(d.MipLevels, 1u);  // a one-level texture stays one level
    ASSERT_EQ(t->views.size(), 1u);
    EXPECT_EQ(t->views[0].meta.size, (utils::ImgSize{40, 24}));
    auto read = context->read_image_view(t->views[0]);
    EXPECT_EQ(read.at(0)->data, image.data);

    // One with mip levels gets the full chain of its new size.
    auto mipped = make(8, 8, true);
    context->update_texture(mipped, image);
    // The sizes run 40 x 24, 20 x 12, 10 x 6, 5 x 3, 2 x 1 and 1 x 1, so there are six levels and
    // the last view is a single texel.
    EXPECT_EQ(desc_of(*mipped).MipLevels, 6u);
    ASSERT_EQ(mipped->views.size(), 6u);
    EXPECT_EQ(mipped->views[5].meta.size, (utils::ImgSize{1, 1}));

    auto cube = make(4, 4, false, texture::target_type::cube_map);
    auto six = faces(8);
    context->update_texture(cube, CubeFaces{six.data()});
    EXPECT_EQ(cube->views.at(0).meta.size, (utils::ImgSize{8, 8}));
    // The last face is read because it sits in the final slice, which a resize that dealt with the
    // first face alone would leave unfilled.
    EXPECT_EQ(context->read_image_view(cube->views[0]).at(5)->data, six[5].data);
}

TEST_F(TextureTransferTest, UpdatesThatCannotBeStoredAreRefusedAndChangeNothing) {
    velmar::test::ScopedCapture cap("backend");
    auto t = make(16, 16);
    // Known content goes in before the refused updates, so that "unchanged" can be tested on bytes
    // as well as on size.
    const auto kept = pattern(16, 16, 3);
    context->update_texture(t, kept);
    auto cube = make(8, 8, false, texture::target_type::cube_map);
    auto six = faces(8);
    context->update_texture(cube, CubeFaces{six.data()});

    auto bigger_last = faces(8);
    // Faces 0 to 4 are valid, so this case passes only if the sizes of the six faces are compared
    // before anything is written.
    bigger_last[5] = pattern(32, 32, 9);
    auto oblong = faces(8);
    // These faces agree with each other, which leaves the rule that cube faces are square as the
    // reason for refusal.
    for (auto& face : oblong) face = pattern(8, 4);
    struct Case {
        const char* name;
        std::function<void()> update;
        const char* message;
    };
    // The lambdas capture by reference and run in the loop below, while the images are still in
    // scope. The second case differs in size as well as format: a new size would normally lead to
    // a new texture, so the format has to be checked before that happens.
    const std::vector<Case> cases{
        {"2D, another format", [&] { context->update_texture(t, utils::Image({16, 16}, px::BGRA8)); },
         "Texture Update Image Pixel Format Doesn't Match Texture"},
        {"2D, another size and format", [&] { context->update_texture(t, utils::Image({4, 4}, px::R8)); },
         "Texture Update Image Pixel Format Doesn't Match Texture"},
        {"cube, a larger last face", [&] { context->update_texture(cube, CubeFaces{bigger_last.data()}); },
         "Cube Face 5 (back) Is 32 x 32, Face 0 (right) 8 x 8"},
        {"cube, oblong faces", [&] { context->update_texture(cube, CubeFaces{oblong.data()}); },
         "Cube Faces Are 8 x 4, Not Square"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.update();
            ADD_FAILURE() << "no exception";
        } catch (const excpt::InvalidConfigError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_TRUE(cap.contains(c.message, spdlog::level::err));
    }
    // By now the refused updates have run, and both textures must still have their first size and
    // content.
    EXPECT_EQ(desc_of(*t).Width, 16u);
    EXPECT_EQ(context->read_image_view(t->views[0]).at(0)->data, kept.data);
    EXPECT_EQ(desc_of(*cube).Width, 8u);
    EXPECT_EQ(context->read_image_view(cube->views[0]).at(5)->data, six[5].data);
}

TEST_F(TextureTransferTest, SubImageReads) {
    auto t = make(32, 32);
    const auto image = pattern(32, 32);
    context->update_texture(t, image);
    // The origin is (10, 20) and the extent one texel, so pixel (0, 0) of the result corresponds
    // to (10, 20) of the upload.
    auto one = context->read_sub_image_view(t->views[0], {10, 20, 0}, 1, 1, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(pixel_at(*one[0], 0, 0), pixel_at(image, 10, 20));
    // Both requests leave the texture: the first asks for a depth of 2 where a 2D texture has 1,
    // the second spans columns 30 to 33 of a texture 32 wide.
    EXPECT_THROW(context->read_sub_image_view(t->views[0], {0, 0, 0}, 1, 1, 2), std::out_of_range);
    EXPECT_THROW(context->read_sub_image_view(t->views[0], {30, 0, 0}, 4, 1, 1), std::out_of_range);

    auto cube = make(8, 8, false, texture::target_type::cube_map);
    velmar::test::ScopedCapture cap("device");
    // For a cube the call does not throw. It logs a warning and returns an empty list, so callers
    // must test for that before taking the first image.
    EXPECT_TRUE(context->read_sub_image_view(cube->views[0], {0, 0, 0}, 1, 1, 1).empty());
    EXPECT_TRUE(cap.contains("Read Sub Texture not implmented for types other than texture 2D", spdlog::level::warn));
}

TEST_F(TextureTransferTest, CopiesCheckFormatsAndShapes) {
    auto src = make(16, 16);
    auto dst = make(16, 16);
    const auto image = pattern(16, 16);
    context->update_texture(src, image);
    EXPECT_TRUE(context->copy_image_view(src->views[0], dst->views[0]));
    EXPECT_EQ(context->read_image_view(dst->views[0]).at(0)->data, image.data);

    auto floats = make(16, 16, false, texture::target_type::texture_2d, px::RGBA32F);
    velmar::test::ScopedCapture device_log("device");
    try {
        context->copy_image_view(src->views[0], floats->views[0]);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Src and Dst Formats Doesn't Match");
    }
    EXPECT_TRUE(device_log.contains("Src and Dst Formats Doesn't Match", spdlog::level::err));

    auto cube = make(16, 16, false, texture::target_type::cube_map);
    auto& textures = dx().textures;
    velmar::test::ScopedCapture backend_log("backend");
    auto& group = dx().group;
    // Calls the helper directly on the raw textures. Size and format agree here, but the cube has
    // six slices and the other texture one, so the shapes do not match.
    EXPECT_THROW(tex_utils::copy_texture(group.immediate.get(), textures.resource(cube->id).get(),
                                         textures.resource(src->id).get()),
                 std::runtime_error);
    EXPECT_TRUE(backend_log.contains("Copy Resource Params Doesn't match", spdlog::level::err));
}

TEST_F(TextureTransferTest, StageReaderRefusesWhatItCannotRead) {
    auto t = make(8, 8);
    auto& textures = dx().textures;
    velmar::test::ScopedCapture cap("backend");
    // An ordinary texture gives the CPU no read access and cannot be mapped, so the reader refuses
    // it on construction and not at the first read.
    EXPECT_THROW(StageReader(textures.resource(t->id), dx().group.device.get()), excpt::InvalidConfigError);
    EXPECT_TRUE(cap.contains("Texture Cannot be Read", spdlog::level::err));

    // With mips on, 4 x 4 gives the levels 4, 2 and 1. Level 2 is therefore the last valid index
    // and level 3 the first one past the end.
    TextureDesc three{true, utils::ImageMetaData({4, 4}, px::RGBA8), texture::target_type::texture_2d,
                      texture::sample_bits::x1};
    auto stage = create_read_stage_texture_2d(dx().group.device.get(), three);
    StageReader reader(stage, dx().group.device.get());
    // Mapping for reading is possible on the immediate context alone, which D3D11 does not let two
    // threads use at once, so the reader is called with the device mutex held.
    std::lock_guard lock(dx().group.mutex);
    EXPECT_THROW(reader.read_level_slice(3, 0), excpt::InvalidConfigError);
    EXPECT_TRUE(cap.contains("Mip Map Level not below mip levels", spdlog::level::err));
    EXPECT_NO_THROW(reader.read_level_slice(2, 0));

    // Mapped rows shorter than the image's cannot fill it: nothing is copied.
    std::vector<std::uint8_t> bytes(4 * 4 * 4, 0xAB);
    // A row of the 4 x 4 RGBA8 image needs 16 bytes, but the mapping claims a row pitch of 8. The
    // buffer's 0xAB bytes differ from the image's zeros, so even a partial copy would be noticed
    // below.
    const D3D11_MAPPED_SUBRESOURCE short_rows{bytes.data(), 8, 0};
    utils::Image image({4, 4}, px::RGBA8);
    EXPECT_THROW(copy_mapped_to_image(short_rows, image), excpt::MemoryAccessError);
    EXPECT_TRUE(cap.contains("Copy Mapped Error", spdlog::level::err));
    EXPECT_EQ(image.data, std::vector<std::uint8_t>(image.data.size(), 0));
}

// The deferred jobs, recorded on a bare deferred context and executed the way a recording is.
class TextureJobTest : public TextureTransferTest {
protected:
    // Recording on this context changes nothing on the GPU until its command list is run by the
    // immediate context.
    ComPtr<ID3D11DeviceContext> deferred() {
        ComPtr<ID3D11DeviceContext> c;
        EXPECT_EQ(dx().group.device->CreateDeferredContext(0, c.put()), S_OK);
        return c;
    }

    // Plays a recording back in a fixed order: close it into a list, run the queued reallocations,
    // then execute the list under the device mutex. The reallocations run before the lock is
    // taken. The lock ends with the function, so the context can be used for reading back right
    // afterwards.
    void execute(ID3D11DeviceContext* recorded) {
        ComPtr<ID3D11CommandList> list;
        ASSERT_EQ(recorded->FinishCommandList(FALSE, list.put()), S_OK);
        for (auto& task : reallocations) task();
        reallocations.clear();
        std::lock_guard lock(dx().group.mutex);
        // FALSE means that the immediate context's previous state is not restored, so it is back
        // at its defaults and nothing bound earlier may be relied on.
        dx().group.immediate->ExecuteCommandList(list.get(), FALSE);
    }

    // Jobs are given the addresses of these two, so both must outlive them. As fixture members
    // they last longer than the jobs local to a test body.
    ReallocationQueue reallocations;
    ResourceTank tank;
};

TEST_F(TextureJobTest, Deferred2DUpdateWithNewSizeRecordsAgainstTheNewTexture) {
    auto t = make(8, 8, true);
    const auto image = pattern(64, 32);
    auto ctx = deferred();
    AsyncTextureUpdater job(&reallocations, &tank, dx().group, dx().textures, t->id, &image,
                            texture::target_type::texture_2d);
    job.prepare();
    // The record already shows the new size after prepare(), before a single command is recorded.
    // run() has to follow prepare(), since it records against this new texture.
    EXPECT_EQ(t->views.at(0).meta.size, (utils::ImgSize{64, 32}));
    job.run(ctx.get());
    execute(ctx.get());
    const auto levels = desc_of(*t).MipLevels;
    // 64 x 32 has seven levels, from 64 down to 1 on the longer side. The old 8 x 8 texture had
    // four, so the chain was rebuilt for the new size.
    EXPECT_EQ(levels, 7u);
    EXPECT_EQ(context->read_image_view(t->views[0]).at(0)->data, image.data);
    const auto level2 = context->read_image_view(t->views[2]);
    // Level 2 is smaller by a factor of four, so texel (3, 5) is taken from (12, 20).
    EXPECT_EQ(pixel_at(*level2.at(0), 3, 5), pixel_at(image, 12, 20));
}

TEST_F(TextureJobTest, Deferred2DUpdateOfTheSameSizeKeepsTheTexture) {
    auto t = make(16, 8, true);
    // The resource is remembered so that an update of equal size can be shown to write into it
    // instead of replacing it.
    const auto before = dx().textures.resource(t->id);
    const auto image = pattern(16, 8);
    auto ctx = deferred();
    AsyncTextureUpdater job(&reallocations, &tank, dx().group, dx().textures, t->id, &image,
                            texture::target_type::texture_2d);
    job.prepare();
    job.run(ctx.get());
    execute(ctx.get());
    EXPECT_EQ(dx().textures.resource(t->id), before);
    EXPECT_TRUE(reallocations.empty());
    EXPECT_EQ(tank.size(), 4u);  // the generated levels 1 to 4
    EXPECT_EQ(context->read_image_view(t->views[0]).at(0)->data, image.data);
    // One texel at level 3 stands for eight at level 0, so (1, 0) must hold the upload's (8, 0).
    EXPECT_EQ(pixel_at(*context->read_image_view(t->views[3]).at(0), 1, 0), pixel_at(image, 8, 0));
}

TEST_F(TextureJobTest, DeferredCubeUpdateWithNewSizeSucceeds) {
    auto t = make(4, 4, false, texture::target_type::cube_map);
    auto six = faces(16);
    auto ctx = deferred();
    // The job takes a plain image pointer for both kinds. With the cube target it stands for the
    // first of six images, so the target passed here has to fit the array.
    AsyncTextureUpdater job(&reallocations, &tank, dx().group, dx().textures, t->id, six.data(),
                            texture::target_type::cube_map);
    job.prepare();
    EXPECT_NO_THROW(job.run(ctx.get()));
    execute(ctx.get());
    auto read = context->read_image_view(t->views[0]);
    ASSERT_EQ(read.size(), 6u);
    for (std::size_t f = 0; f < 6; ++f) EXPECT_EQ(read[f]->data, six[f].data) << "face " << f;
}

TEST_F(TextureJobTest, DeferredReadBackOfEveryFace) {
    auto t = make(16, 16, true, texture::target_type::cube_map);
    auto six = faces(16);
    context->update_texture(t, CubeFaces{six.data()});
    auto ctx = deferred();
    // The final argument is the mip level to read. Level 1 of a 16 x 16 cube is 8 x 8, so texel
    // (3, 2) of each face comes from (6, 4) of the image uploaded.
    auto job = std::make_shared<AsyncTextureRead>(&reallocations, &tank, dx().group, dx().textures, t->id, 1);
    job->prepare();
    job->run(ctx.get());
    execute(ctx.get());
    // Reading back is valid only once the list has been executed; before that the copy has merely
    // been recorded and its destination holds no result.
    const auto images = job->read_back();
    ASSERT_EQ(images.size(), 6u);
    for (std::size_t f = 0; f < 6; ++f) {
        ASSERT_EQ(images[f].meta.size, (utils::ImgSize{8, 8}));
        EXPECT_EQ(pixel_at(images[f], 3, 2), pixel_at(six[f], 6, 4)) << "face " << f;
    }

    // The chain of a 16 x 16 cube ends at level 4, so level 9 does not exist. prepare() lets this
    // pass, and the exception comes from run().
    AsyncTextureRead past(&reallocations, &tank, dx().group, dx().textures, t->id, 9);
    past.prepare();
    auto other = deferred();
    EXPECT_THROW(past.run(other.get()), std::out_of_range);
}

TEST_F(TextureJobTest, ReadBackWaitsForTheDeviceMutex) {
    auto t = make(8, 8);
    context->update_texture(t, pattern(8, 8));
    auto ctx = deferred();
    AsyncTextureRead job(&reallocations, &tank, dx().group, dx().textures, t->id, 0);
    job.prepare();
    job.run(ctx.get());
    execute(ctx.get());
    std::atomic<bool> done{false};
    // The mutex is taken before the thread starts, so read_back() is certain to find it locked.
    std::unique_lock held(dx().group.mutex);
    std::thread reader([&] {
        job.read_back();
        done = true;
    });
    // The pause gives a read that ignored the mutex time to finish and set the flag, which the
    // next check would then catch.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    // Unlocking has to come before the join, or this thread would wait for a reader that is itself
    // waiting for the mutex.
    held.unlock();
    reader.join();
    EXPECT_TRUE(done.load());
}

}  // namespace
}  // namespace velmar::backend
