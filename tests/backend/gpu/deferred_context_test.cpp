// The deferred context: the state and error table, futures of read-backs and
// copies, the descriptor-set lock rule, release of an unsubmitted or failed recording, resized
// uploads, and a mesh drawn through a deferred context read back pixel for pixel.
#include "backend/contexts/deferred_context.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/wrappers/descriptor_set.hpp"
#include "backend/device/device.hpp"
#include "backend/resources/pipeline_states.hpp"
#include "device_fixture.hpp"
#include "dxbc_asm/assembler.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace velmar::backend {
namespace {

using test::code;
using test::position_vs;

using namespace velmar::gpu;
namespace px = utils::pixel;
using namespace std::chrono_literals;

// Ignores its input and writes opaque red, which an RGBA8 target reads back as 255, 0, 0, 255.
// Covered pixels thus stand out from the blue that the draw tests clear to.
const char* const red_ps = R"(
ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.output SV_Target 0 xyzw 0 TARGET float
dcl_output o0.xyzw
mov o0.xyzw, l(1.0, 0.0, 0.0, 1.0)
ret
)";

using test::rgba;

// Runs f and compares the whole what() text, not a part of it. Error has to be named by the
// caller, while F is deduced. Failures are added without leaving the test, so a long table of
// checks runs to its end. The handler for Error also accepts classes derived from it, and its
// place before the std::exception handler matters, since the first match wins.
template <class Error, class F>
void expect_error(F&& f, const std::string& text) {
    try {
        f();
        ADD_FAILURE() << "no exception, expected " << text;
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), text);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "other exception: " << e.what() << ", expected " << text;
    }
}

// The cast is unchecked: it holds as long as the device's semaphore really is an EmptyImpl. The
// count rises by one at begin() and falls by one when the recording is submitted or destroyed.
int semaphore_count(DeviceDX11& dx) { return static_cast<SemaphoreWrap::EmptyImpl&>(*dx.semaphore).count.load(); }

// Gives the tests an immediate context beside the deferred ones. It creates the resources, fills
// them at once and reads them back, so a test can compare what the device holds before and after a
// submission.
class DeferredContextTest : public test::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        immediate = device->create_immediate_context();
    }
    void TearDown() override {
        // Released before the base class tears down, in the reverse order of SetUp.
        immediate.reset();
        DeviceTest::TearDown();
    }

    std::shared_ptr<DeferredContextImpl> make() {
        // The downcast gives access to state(), submitted() and the enqueue functions. It is
        // unchecked and relies on the device making this very class.
        return std::static_pointer_cast<DeferredContextImpl>(device->create_deferred_context());
    }

    // Makes a single-sample 2D RGBA8 texture. The caller has to hold the returned pointer: a
    // copied ImageView does not keep the texture alive, and using such a view later raises
    // std::out_of_range.
    std::shared_ptr<Texture> texture(std::uint64_t w, std::uint64_t h, bool render_target_only = false) {
        return immediate->create_texture("t", {false, utils::ImageMetaData({w, h}, px::RGBA8),
                                               texture::target_type::texture_2d, texture::sample_bits::x1},
                                         render_target_only);
    }

    std::shared_ptr<IDeviceContext<0>> immediate;
};

TEST_F(DeferredContextTest, DeviceMakesNotYetBegunContextsWithTheirFlag) {
    auto plain = make();
    auto flagged = std::static_pointer_cast<DeferredContextImpl>(device->create_flagged_deferred_context());
    ASSERT_TRUE(plain && flagged);
    EXPECT_FALSE(plain->flag());
    EXPECT_TRUE(flagged->flag());
    EXPECT_EQ(plain->state(), DeferredContextImpl::Ready);
    // Both temporaries live until the end of the statement, so equal addresses could not come from
    // reused memory.
    EXPECT_NE(device->create_deferred_context(), device->create_deferred_context());
}

// Walks one context through its life. The state is 3 when made, 0 after begin() and 2 after end(),
// and it stays 2 after submission. The state value therefore does not tell an ended context from a
// submitted one, and the error texts differ instead: "Check 2" for a submission before begin(),
// "Check 1" for a second submission.
TEST_F(DeferredContextTest, StateAndErrorTable) {
    velmar::test::ScopedCapture backend_log("backend");
    velmar::test::ScopedCapture device_log("device");
    auto ctx = make();
    EXPECT_EQ(ctx->state(), 3);
    expect_error<excpt::InvalidConfigError>([&] { ctx->end(); }, "Def Context End Check 2");
    expect_error<excpt::InvalidConfigError>([&] { ctx->submit(); }, "Def Context Submit Check 2");
    expect_error<excpt::InvalidConfigError>([&] { ctx->submit_then([] {}); }, "Def Context Submit Callback Check 2");
    // A refused call leaves the state as it was and does not touch the semaphore, so the context
    // can still be begun.
    EXPECT_EQ(ctx->state(), 3);
    EXPECT_EQ(semaphore_count(dx()), 0);

    ctx->begin();
    EXPECT_EQ(ctx->state(), 0);
    EXPECT_EQ(semaphore_count(dx()), 1);
    // Had this refused call raised the semaphore, the single submission below would leave it at 1
    // instead of 0.
    expect_error<excpt::InvalidConfigError>([&] { ctx->begin(); }, "Def Context Begin Already Called");
    EXPECT_EQ(ctx->state(), 0);

    ctx->end();
    EXPECT_EQ(ctx->state(), 2);
    expect_error<excpt::InvalidConfigError>([&] { ctx->end(); }, "Def Context End Check");

    auto done = ctx->submit();
    // A zero wait polls without blocking. The work runs inside submit(), on the calling thread's
    // time, so the future is ready as soon as the call returns.
    EXPECT_EQ(done.wait_for(0s), std::future_status::ready);
    done.get();
    EXPECT_EQ(ctx->state(), 2);
    EXPECT_EQ(semaphore_count(dx()), 0);
    expect_error<excpt::InvalidConfigError>([&] { ctx->submit(); }, "Def Context Submit Check 1");
    expect_error<excpt::InvalidConfigError>([&] { ctx->submit_then([] {}); }, "Def Context Submit Callback Check 1");
    // A context serves for one recording. After submission begin() is refused with the same text
    // as a double begin, and the semaphore stays at 0.
    expect_error<excpt::InvalidConfigError>([&] { ctx->begin(); }, "Def Context Begin Already Called");
    EXPECT_EQ(semaphore_count(dx()), 0);

    // Each refusal is logged at error level as well as thrown, so a caller that swallows the
    // exception still leaves a trace.
    for (const char* text : {"Def Context End Check 2", "Def Context Submit Check 2",
                             "Def Context Submit Callback Check 2", "Def Context Begin Already Called",
                             "Def Context End Check", "Def Context Submit Check 1",
                             "Def Context Submit Callback Check 1"})
        EXPECT_TRUE(backend_log.contains(text, spdlog::level::err)) << text;
    // submit() does not log its time.
    EXPECT_FALSE(device_log.contains("Def_Context_Execute_Time"));
}

TEST_F(DeferredContextTest, SubmitThenRunsItsFunctionAfterTheRecording) {
    velmar::test::ScopedCapture device_log("device");
    auto ctx = make();
    ctx->begin();
    ctx->end();
    bool called = false;
    // The lambda writes to a local by reference. That works because submit_then calls it before
    // returning, which the next line relies on.
    ctx->submit_then([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(semaphore_count(dx()), 0);
    expect_error<excpt::InvalidConfigError>([&] { ctx->submit(); }, "Def Context Submit Check 1");
    EXPECT_FALSE(device_log.contains("Def_Context_Execute_Time"));

    // An empty completion function: the run happened, then std::bad_function_call.
    auto second = make();
    second->begin();
    second->end();
    EXPECT_THROW(second->submit_then({}), std::bad_function_call);
    // The exception comes after the commands have run, so the context counts as submitted and its
    // semaphore share is given back. Submitting it again to retry is not possible.
    EXPECT_TRUE(second->submitted());
    EXPECT_EQ(semaphore_count(dx()), 0);
}

TEST_F(DeferredContextTest, TimedSubmissionLogsItsDuration) {
    velmar::test::ScopedCapture device_log("device");
    auto ctx = make();
    ctx->begin();
    ctx->end();
    // The true argument asks for the timing line, which is written at debug level. Without it, as
    // in the tests above, nothing about the duration is logged.
    ctx->submit(true).get();
    EXPECT_TRUE(device_log.contains("Def_Context_Execute_Time", spdlog::level::debug));
}

TEST_F(DeferredContextTest, SubmittingWithoutCommandListOrCommandsBeforeBeginAreRefused) {
    auto ctx = make();
    // Never begun: every command and accessor is refused.
    expect_error<excpt::InvalidConfigError>([&] { ctx->draw_mesh(1); }, "Def Context Not Begun");
    expect_error<excpt::InvalidConfigError>([&] { ctx->set_scissor({0, 0, 1, 1}); }, "Def Context Not Begun");
    // The provider is empty, yet the error is about the missing begin(): the state is checked
    // before the argument matters.
    expect_error<excpt::InvalidConfigError>([&] { ctx->set_pipeline_provider({}); }, "Def Context Not Begun");
    expect_error<excpt::InvalidConfigError>([&] { ctx->deferred_context(); }, "Def Context Not Begun");
    // A live texture is used so that the refusals below come from the context's state and not from
    // a bad view.
    auto tex = texture(2, 2);
    expect_error<excpt::InvalidConfigError>([&] { ctx->read_image_view(tex->views[0]); }, "Def Context Not Begun");
    expect_error<excpt::InvalidConfigError>([&] { ctx->copy_image_view(tex->views[0], tex->views[0]); },
                                            "Def Context Not Begun");
    expect_error<excpt::InvalidConfigError>(
        [&] { ctx->bind_descriptor_set(0, immediate->create_descriptor_set()); }, "Def Context Not Begun");
    expect_error<excpt::InvalidConfigError>([&] { ctx->update_texture(tex, test::pattern(2, 2)); },
                                            "Def Context Not Begun");

    // Begun but never ended: no command list to submit.
    ctx->begin();
    // The command list is made by end(), so an open recording has nothing to run. The refusal
    // leaves the recording open, and the end() and submit() below still work.
    expect_error<excpt::InvalidConfigError>([&] { ctx->submit(); }, "Def Context Submit Without Command List");
    expect_error<excpt::InvalidConfigError>([&] { ctx->submit_then([] {}); },
                                            "Def Context Submit Without Command List");
    EXPECT_FALSE(ctx->submitted());
    // Ended: commands go nowhere any more.
    ctx->end();
    expect_error<excpt::InvalidConfigError>([&] { ctx->set_scissor({0, 0, 1, 1}); }, "Def Context Already Ended");
    // The refused command after end() has not spoilt the command list, which still runs.
    ctx->submit().get();
}

// Follows a read-back from recording to result. The copy of the pixels is recorded in the command
// list, but the future is filled during submission, so waiting on it before submit() on the same
// thread would block for good.
TEST_F(DeferredContextTest, ReadBackFutureIsReadyOnlyAfterSubmission) {
    auto tex = texture(4, 3);
    immediate->update_texture(tex, test::pattern(4, 3, 9));
    auto ctx = make();
    ctx->begin();
    auto first = ctx->read_image_view(tex->views[0]);
    // The same view may be read twice in one recording; each read has its own promise and its own
    // result.
    auto second = ctx->read_image_view(tex->views[0]);
    ctx->end();
    // Ending the recording does not execute it, so the future is still pending here.
    EXPECT_EQ(first.wait_for(0s), std::future_status::timeout);
    ctx->submit();
    ASSERT_EQ(first.wait_for(0s), std::future_status::ready);
    const auto images = first.get();
    ASSERT_EQ(images.size(), 1u);
    // The 4 by 3 size is not square, so swapped width and height would show up here and in the
    // pixel loop.
    EXPECT_EQ(images[0]->meta.size, (utils::ImgSize{4, 3}));
    const auto expected = test::pattern(4, 3, 9);
    for (std::uint64_t y = 0; y < 3; ++y)
        for (std::uint64_t x = 0; x < 4; ++x) EXPECT_EQ(test::pixel_at(*images[0], x, y), test::pixel_at(expected, x, y));
    EXPECT_EQ(second.get().size(), 1u);
}

TEST_F(DeferredContextTest, CopyFutureHoldsTrueAndTheTargetTheSourcePixels) {
    auto src = texture(4, 4);
    auto dst = texture(4, 4);
    immediate->update_texture(src, test::pattern(4, 4, 3));
    // The target gets a different pattern first, so the pixels found after the copy cannot have
    // been there before.
    immediate->update_texture(dst, test::pattern(4, 4, 200));
    auto ctx = make();
    ctx->begin();
    auto copied = ctx->copy_image_view(src->views[0], dst->views[0]);
    ctx->end();
    // The copy is recorded but has not run; its future turns true during submission.
    EXPECT_EQ(copied.wait_for(0s), std::future_status::timeout);
    ctx->submit();
    EXPECT_TRUE(copied.get());
    const auto image = immediate->read_image_view(dst->views[0]);
    EXPECT_EQ(test::pixel_at(*image[0], 2, 1), test::pixel_at(test::pattern(4, 4, 3), 2, 1));
}

TEST_F(DeferredContextTest, UnknownTextureIdQueuesNothing) {
    auto tex = texture(2, 2);
    ImageView stale = tex->views[0];
    // The ghost is a full copy that stays alive in this scope but carries an id the device does
    // not know. The refusal therefore comes from the id lookup and not from an expired texture.
    auto ghost = std::make_shared<Texture>(*tex);
    ghost->id = 4242;
    stale.texture = ghost;
    auto ctx = make();
    ctx->begin();
    // The lookup happens while recording, so the error reaches the recording code rather than the
    // later submitter.
    EXPECT_THROW(ctx->read_image_view(stale), std::out_of_range);
    EXPECT_THROW(ctx->copy_image_view(stale, tex->views[0]), std::out_of_range);
    ctx->end();
    // Submission succeeds because the two failed calls left no job behind that would look the id
    // up again.
    ctx->submit().get();
}

TEST_F(DeferredContextTest, AViewKeptAfterItsTextureIsGoneIsRefused) {
    auto kept = texture(2, 2);
    ImageView view = texture(4, 4)->views[0];  // its texture goes at the end of the statement
    auto ctx = make();
    ctx->begin();
    EXPECT_THROW(ctx->read_image_view(view), std::out_of_range);
    EXPECT_THROW(ctx->copy_image_view(view, kept->views[0]), std::out_of_range);
    // Source and target are both checked: here the source is alive and the target is gone.
    EXPECT_THROW(ctx->copy_image_view(kept->views[0], view), std::out_of_range);
    ctx->end();
    ctx->submit().get();
    // The immediate context refuses such a view with the same exception, so callers can treat both
    // kinds of context alike.
    EXPECT_THROW(immediate->read_image_view(view), std::out_of_range);
    EXPECT_THROW(immediate->read_sub_image_view(view, {0, 0, 0}, 1, 1, 1), std::out_of_range);
    EXPECT_THROW(immediate->copy_image_view(view, kept->views[0]), std::out_of_range);
    EXPECT_THROW(immediate->copy_image_view(kept->views[0], view), std::out_of_range);
}

// Drops a context that was ended but not submitted. Its destructor has to undo what the recording
// took: the set lock, the semaphore share and the promises behind the futures.
TEST_F(DeferredContextTest, UnsubmittedContextBreaksItsPromisesAndUnlocksItsSets) {
    auto tex = texture(2, 2);
    auto set = immediate->create_descriptor_set();
    auto* impl = static_cast<DescriptorImpl*>(set.get());
    // Declared outside the block so that the futures outlive the context that holds their
    // promises.
    std::future<ImageList> read;
    std::future<bool> copy;
    {
        auto ctx = make();
        ctx->begin();
        ctx->bind_descriptor_set(0, set);
        read = ctx->read_image_view(tex->views[0]);
        copy = ctx->copy_image_view(tex->views[0], tex->views[0]);
        ctx->end();
        EXPECT_TRUE(impl->locked());
        // end() does not lower the semaphore; an ended recording counts as open until it is
        // submitted or destroyed.
        EXPECT_EQ(semaphore_count(dx()), 1);
    }
    EXPECT_FALSE(impl->locked());
    EXPECT_EQ(semaphore_count(dx()), 0);
    try {
        // The context was destroyed with its promise unfilled, so get() throws at once instead of
        // waiting for a result that cannot come.
        read.get();
        ADD_FAILURE() << "no broken promise";
    } catch (const std::future_error& e) {
        EXPECT_EQ(e.code(), std::future_errc::broken_promise);
    }
    try {
        copy.get();
        ADD_FAILURE() << "no broken promise";
    } catch (const std::future_error& e) {
        EXPECT_EQ(e.code(), std::future_errc::broken_promise);
    }
}

TEST_F(DeferredContextTest, ARunThatThrowsStillUnlocksItsSetsAndLowersTheSemaphore) {
    auto set = immediate->create_descriptor_set();
    auto* impl = static_cast<DescriptorImpl*>(set.get());
    auto ctx = make();
    ctx->begin();
    ctx->bind_descriptor_set(0, set);
    // The job runs inside submit(), and its exception passes through to the submitter. Unlocking
    // and lowering the semaphore must therefore not depend on the run reaching its end.
    ctx->enqueue_before([] { throw std::runtime_error("job failed"); });
    ctx->end();
    expect_error<std::runtime_error>([&] { ctx->submit(); }, "job failed");
    // A failed run also uses the context up, so it cannot be submitted again.
    EXPECT_TRUE(ctx->submitted());
    EXPECT_FALSE(impl->locked());
    EXPECT_EQ(semaphore_count(dx()), 0);
    // The failed submission has already given its semaphore share back. Were the destructor to
    // lower it again, the count would be -1.
    ctx.reset();
    EXPECT_EQ(semaphore_count(dx()), 0);
}

// Checks who owns a descriptor set. Binding it locks it for the binding context until that context
// is submitted or destroyed, so a set cannot be used by two open recordings at once.
TEST_F(DeferredContextTest, ASecondContextCannotBindALockedSetUntilTheFirstSubmits) {
    velmar::test::ScopedCapture device_log("device");
    auto set = immediate->create_descriptor_set();
    auto* impl = static_cast<DescriptorImpl*>(set.get());
    auto first = make();
    auto second = make();
    first->begin();
    second->begin();
    first->bind_descriptor_set(0, set);
    // The same context may bind its own set to a second slot. The set is remembered once, so the
    // count stays 1 and it is unlocked once at submission.
    first->bind_descriptor_set(2, set);
    EXPECT_EQ(first->locked_set_count(), 1u);
    expect_error<std::runtime_error>([&] { second->bind_descriptor_set(0, set); }, "Already Locked By Def Context");
    EXPECT_TRUE(device_log.contains("Already Locked By Def Context", spdlog::level::err));
    // The refused bind does not close the second recording, so both are still counted.
    EXPECT_EQ(semaphore_count(dx()), 2);

    first->end();
    first->submit().get();
    EXPECT_FALSE(impl->locked());
    EXPECT_EQ(first->locked_set_count(), 0u);
    // The second context recovers from its earlier refusal: once the first has been submitted, the
    // same call succeeds and takes the lock.
    EXPECT_NO_THROW(second->bind_descriptor_set(0, set));
    EXPECT_TRUE(impl->locked());
    second->end();
    second->submit().get();
    EXPECT_FALSE(impl->locked());
    EXPECT_EQ(semaphore_count(dx()), 0);
    // The first context's unlock happened once: no "Not Locked" complaints.
    EXPECT_FALSE(device_log.contains("Not Locked By Def Context"));
}

// Separates commands that throw from commands that are accepted without effect on the caller. None
// of them spoils the recording, which still ends and submits.
TEST_F(DeferredContextTest, RefusedAndIgnoredCommands) {
    velmar::test::ScopedCapture device_log("device");
    velmar::test::ScopedCapture backend_log("backend");
    auto tex = texture(2, 2);
    auto ctx = make();
    ctx->begin();
    expect_error<std::runtime_error>([&] { ctx->read_sub_image_view(tex->views[0], {}, 1, 1, 1); },
                                     "Not Yet implemented");
    expect_error<excpt::InvalidFlowError>([&] { ctx->set_uniform("u", std::any(1), 0, 0, false); },
                                          "Uniforms not handled in Dx11");
    EXPECT_TRUE(backend_log.contains("Uniforms not handled in Dx11", spdlog::level::err));
    std::vector<std::array<float, 3>> out;
    expect_error<std::runtime_error>([&] { ctx->read_vertex_data(1, std::any(&out), 0, 4, 12, 0); },
                                     "Not Implemented Yet");
    expect_error<std::runtime_error>([&] { ctx->read_index_data(1, std::any(&out), 4, 12); }, "Not Implemented Yet");
    // These two calls log an error but do not throw, so a caller that still makes them goes on
    // running.
    ctx->active_texture();
    ctx->bind_sampler();
    EXPECT_TRUE(device_log.contains("Active Texture Deferred Context Obselete, Use DescriptorSets", spdlog::level::err));
    EXPECT_TRUE(device_log.contains("Bind Sampler Deferred Context Obselete, Use DescriptorSets", spdlog::level::err));
    // The calls down to run_custom_task() have to return without an exception; one escaping would
    // end the test as failed.
    ctx->reserved_7();
    ctx->reserved_8();
    ctx->reserved_9();
    ctx->reserved_11();
    ctx->run_custom_task();
    ctx->end();
    ctx->submit().get();
}

TEST_F(DeferredContextTest, UploadChecksAndMeshWriteTypes) {
    velmar::test::ScopedCapture backend_log("backend");
    auto cube = immediate->create_texture("cube", {false, utils::ImageMetaData({2, 2}, px::RGBA8),
                                                   texture::target_type::cube_map, texture::sample_bits::x1},
                                          false);
    auto mesh = immediate->create_mesh(Mesh::Triangles);
    // The mesh functions take a 32-bit id, so the mesh's own id is narrowed once here.
    const auto id = static_cast<std::uint32_t>(mesh->id);
    auto ctx = make();
    ctx->begin();
    expect_error<excpt::InvalidConfigError>([&] { ctx->update_texture(nullptr, test::pattern(2, 2)); },
                                            "Texture Empty");
    // A single image does not fit a cube map, and below six faces do not fit a flat texture. The
    // kind of data has to match the kind of texture, and the error names the texture's id.
    expect_error<excpt::InvalidConfigError>([&] { ctx->update_texture(cube, test::pattern(2, 2)); },
                                            "Texture " + std::to_string(cube->id) + " not Single 2D Texture");
    auto flat = texture(2, 2);
    // CubeFaces carries just a pointer to the first of six images, so the vector has to stay alive
    // and unchanged while the call reads it.
    std::vector<utils::Image> faces;
    for (int i = 0; i < 6; ++i) faces.push_back(test::pattern(2, 2));
    expect_error<excpt::InvalidConfigError>([&] { ctx->update_texture(flat, CubeFaces{faces.data()}); },
                                            "Texture " + std::to_string(flat->id) + " not CubeMap 2D Texture");
    EXPECT_TRUE(backend_log.contains("not CubeMap 2D Texture", spdlog::level::err));
    EXPECT_NO_THROW(ctx->update_texture(cube, CubeFaces{faces.data()}));

    std::vector<std::array<float, 3>> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three floats take 3 * 4 = 12 bytes, so an element size of 24 does not match the points and
    // is refused. The accepted call further down passes 4 and 12.
    expect_error<excpt::InvalidConfigError>([&] { ctx->write_vertex_data(id, points, 0, 4, 24, 0); },
                                            "Point Type not handled");
    // The sizes are right this time, but 2 in place of 0 as the third argument is refused with the
    // same text.
    expect_error<excpt::InvalidConfigError>([&] { ctx->write_vertex_data(id, points, 2, 4, 12, 0); },
                                            "Point Type not handled");
    // The deferred context wants the vector itself inside the std::any, which then holds its own
    // copy. A pointer to the caller's vector, the form the draw tests pass to the immediate
    // context, is a different type and fails the cast.
    EXPECT_THROW(ctx->write_vertex_data(id, std::any(&points), 0, 4, 12, 0), std::bad_any_cast);
    EXPECT_THROW(ctx->write_vertex_data(id, std::any(), 0, 4, 12, 0), std::bad_any_cast);
    // Indices have to arrive as triples of unsigned, so a vector of float triples fails the cast
    // although its elements are also 12 bytes.
    EXPECT_THROW(ctx->write_index_data(id, points, 4, 12), std::bad_any_cast);
    EXPECT_THROW(ctx->write_vertex_data(9999, points, 0, 4, 12, 0), std::out_of_range);
    EXPECT_NO_THROW(ctx->write_vertex_data(id, points, 0, 4, 12, 0));
    EXPECT_NO_THROW(ctx->write_index_data(id, std::vector<std::array<unsigned, 3>>{{0, 1, 2}}, 4, 12));
    // The render system's names do the same.
    EXPECT_THROW(ctx->update_mesh_index(id, std::any(std::vector<std::array<unsigned, 3>>{{0, 1, 2}}), 4, 20),
                 excpt::InvalidConfigError);
    EXPECT_NO_THROW(ctx->update_mesh_stream(id, std::any(points), 0, 4, 12, MeshAttribute::Normals));
    ctx->end();
    ctx->submit().get();
    // The counts come from the one index triple: 3 indices, and 3 / 3 = 1 triangle. The refused
    // index writes have left no mark on them.
    EXPECT_EQ(immediate->index_count(id), 3u);
    EXPECT_EQ(immediate->primitive_count(id), 1u);
}

TEST_F(DeferredContextTest, ResizedUploadReachesTheNewTexture) {
    auto tex = texture(4, 4);
    immediate->update_texture(tex, test::pattern(4, 4, 1));
    auto ctx = make();
    ctx->begin();
    // The new size differs from the texture's 4 by 4, so the upload cannot go into the existing
    // storage and the texture gets new storage at submission.
    ctx->update_texture(tex, test::pattern(8, 6, 77));
    // Until submission the texture keeps its storage and contents.
    EXPECT_EQ(tex->views[0].meta.size, (utils::ImgSize{4, 4}));
    auto before = ctx->read_image_view(tex->views[0]);
    ctx->end();
    // The recording is finished, yet the immediate context still sees the old storage, because
    // nothing changes on the texture until submit().
    EXPECT_EQ(immediate->read_image_view(tex->views[0])[0]->meta.size, (utils::ImgSize{4, 4}));
    ctx->submit().get();
    // The texture's own view is updated by the swap. A size read from it before submission is out
    // of date afterwards.
    EXPECT_EQ(tex->views[0].meta.size, (utils::ImgSize{8, 6}));
    const auto images = immediate->read_image_view(tex->views[0]);
    ASSERT_EQ(images[0]->meta.size, (utils::ImgSize{8, 6}));
    const auto expected = test::pattern(8, 6, 77);
    for (std::uint64_t y = 0; y < 6; ++y)
        for (std::uint64_t x = 0; x < 8; ++x) EXPECT_EQ(test::pixel_at(*images[0], x, y), test::pixel_at(expected, x, y));
    // The read recorded before the swap saw the old storage.
    EXPECT_EQ(before.get()[0]->meta.size, (utils::ImgSize{4, 4}));
}

TEST_F(DeferredContextTest, SameSizeUploadIsRecordedAndLandsAtSubmission) {
    auto tex = texture(4, 4);
    immediate->update_texture(tex, test::pattern(4, 4, 1));
    auto ctx = make();
    ctx->begin();
    ctx->update_texture(tex, test::pattern(4, 4, 55));
    ctx->end();
    // Even without a resize the old pixels stay visible after end(). The upload is part of the
    // command list and not written at once.
    EXPECT_EQ(test::pixel_at(*immediate->read_image_view(tex->views[0])[0], 1, 1),
              test::pixel_at(test::pattern(4, 4, 1), 1, 1));
    ctx->submit().get();
    EXPECT_EQ(test::pixel_at(*immediate->read_image_view(tex->views[0])[0], 1, 1),
              test::pixel_at(test::pattern(4, 4, 55), 1, 1));
}

// A mesh written and drawn through a deferred context, read back on the same recording.
class DeferredDrawTest : public DeferredContextTest {
protected:
    // Builds a pipeline that paints red over an 8 by 8 target. The viewport covers the whole
    // target, so a clip-space x falls on column (x + 1) * 4: -1 gives 0, 0 gives 4 and 1 gives 8.
    // Rows run the other way, with y = 1 at the top.
    void SetUp() override {
        DeferredContextTest::SetUp();
        shader = immediate->create_shader("red", {code(position_vs), code(red_ps), {}});
        ASSERT_TRUE(shader);
        GraphicsPipelineDesc desc;
        desc.attributes = {{2, 0, 0}};
        desc.viewports = {{0, 0, 8, 8, 0, 1}};
        desc.shader = shader;
        // The tests bind no depth view, so the depth test is switched off.
        desc.output_merger.depth_enable = 0;
        pipeline = immediate->create_pipeline(desc);
        target = texture(8, 8);
        mesh = immediate->create_mesh(Mesh::Triangles);
        // The view is made directly on the D3D device, since prepare() binds the target itself. A
        // null description means a view of the whole resource in its own format.
        ASSERT_EQ(dx().group.device->CreateRenderTargetView(dx().textures.resource(target->id).get(), nullptr,
                                                            rtv.put()),
                  S_OK);
    }
    void TearDown() override {
        // The view goes first because it refers to the target's storage, and the resources go
        // before the base class releases the context and device they came from.
        rtv.reset();
        mesh.reset();
        target.reset();
        pipeline.reset();
        shader.reset();
        DeferredContextTest::TearDown();
    }

    // Clears to blue and binds the pipeline on the recording.
    void prepare(DeferredContextImpl& ctx) {
        // The lambda holds its own shared pointer, so the pipeline lives as long as the context
        // keeps the provider. The draw calls ask this function for the pipeline; binding the
        // states below does not replace it.
        ctx.set_pipeline_provider([p = pipeline] { return p; });
        // A D3D11 deferred context starts with default state and inherits nothing from the
        // immediate one, so target and pipeline have to be set on each recording.
        auto d = ctx.deferred_context();
        ID3D11RenderTargetView* views[] = {rtv.get()};
        d->OMSetRenderTargets(1, views, nullptr);
        const FLOAT blue[4] = {0, 0, 1, 1};
        // The clear is recorded before the draws, so pixels that no triangle covers read back as
        // blue.
        d->ClearRenderTargetView(rtv.get(), blue);
        bind_pipeline(make_pipeline_states(dx().pipelines, dx().shaders, dx().group.device.get(), pipeline->id, {}),
                      d.get());
    }

    std::shared_ptr<Shader> shader;
    std::shared_ptr<GraphicsPipeline> pipeline;
    std::shared_ptr<Texture> target;
    std::shared_ptr<Mesh> mesh;
    ComPtr<ID3D11RenderTargetView> rtv;
};

TEST_F(DeferredDrawTest, MeshDrawnThroughADeferredContextShowsInTheReadBack) {
    const auto id = static_cast<std::uint32_t>(mesh->id);
    auto ctx = make();
    ctx->begin();
    prepare(*ctx);
    // The left half of the target, clockwise, as two indexed triangles.
    ctx->write_vertex_data(id, std::vector<std::array<float, 3>>{{-1, 1, 0.5f}, {0, 1, 0.5f}, {0, -1, 0.5f},
                                                                   {-1, -1, 0.5f}},
                           0, 4, 12, MeshAttribute::Vertices);
    // The triples index the four corners written above: 0, 1, 2 is the upper right triangle and 2,
    // 3, 0 the lower left one. Together they fill x from -1 to 0.
    ctx->write_index_data(id, std::vector<std::array<unsigned, 3>>{{0, 1, 2}, {2, 3, 0}}, 4, 12);
    ctx->draw_mesh(id);
    // Commands run in recorded order, so the read has to come after the draw to see it.
    auto pixels = ctx->read_image_view(target->views[0]);
    ctx->end();
    EXPECT_EQ(pixels.wait_for(0s), std::future_status::timeout);
    ctx->submit().get();
    const auto images = pixels.get();
    ASSERT_EQ(images.size(), 1u);
    // The right edge at x = 0 falls on column 4. The centre of column 3, at 3.5, is inside and
    // that of column 4, at 4.5, is outside, so columns 0 to 3 are red.
    for (std::uint64_t y = 0; y < 8; ++y)
        for (std::uint64_t x = 0; x < 8; ++x)
            EXPECT_EQ(test::pixel_at(*images[0], x, y), x < 4 ? rgba(255, 0, 0, 255) : rgba(0, 0, 255, 255))
                << x << "," << y;
}

TEST_F(DeferredDrawTest, RangeDrawAndMissingStreamAndGoneMesh) {
    velmar::test::ScopedCapture device_log("device");
    velmar::test::ScopedCapture backend_log("backend");
    const auto id = static_cast<std::uint32_t>(mesh->id);
    // Streams written at once, on the immediate kind.
    const std::vector<std::array<float, 3>> quad{{-1, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}, {-1, -1, 0.5f}};
    // The immediate context is given a pointer to the vector, whereas the deferred one takes the
    // vector by value.
    immediate->write_vertex_data(id, &quad, 0, 4, 12, MeshAttribute::Vertices);
    const std::vector<std::array<unsigned, 3>> indices{{0, 1, 2}, {2, 3, 0}};
    immediate->write_index_data(id, &indices, 4, 12);

    auto ctx = make();
    ctx->begin();
    prepare(*ctx);
    // Only the first triangle (upper right half).
    ctx->draw_mesh_range(id, 0, 3);
    // Past the end: warned, not drawn.
    ctx->draw_mesh_range(id, 3, 4);
    // The mesh has 6 indices and 3 + 4 = 7 runs past them. The range is checked while recording,
    // so the warning is there before the submission.
    EXPECT_TRUE(device_log.contains("Draw Index + offset doesn't match", spdlog::level::warn));
    // Recorded before the failing draws below. Its future is still filled, because those failures
    // do not cancel the recording.
    auto pixels = ctx->read_image_view(target->views[0]);

    // An unknown id is std::out_of_range; a mesh that lacks a stream the pipeline reads fails.
    auto other = immediate->create_mesh(Mesh::Triangles);
    const auto other_id = static_cast<std::uint32_t>(other->id);
    // The unknown id and the missing stream are found while recording, so the exception reaches
    // the code that asked for the draw.
    EXPECT_THROW(ctx->draw_mesh(9999), std::out_of_range);
    // A mesh without the stream the pipeline needs.
    expect_error<excpt::InvalidConfigError>([&] { ctx->draw_mesh(other_id); },
                                            "Mesh " + std::to_string(other_id) + " Doesn't Have Resource Id 0");
    EXPECT_TRUE(backend_log.contains("Doesn't Have Resource Id 0", spdlog::level::err));
    ctx->end();
    ctx->submit().get();
    const auto images = pixels.get();
    // The drawn triangle covers the part of the target where x + y is above 0. The centre of pixel
    // 6, 1 lies at 0.625, 0.625 and is inside; that of pixel 1, 6 lies at -0.625, -0.625 and stays
    // blue. A red pixel there would mean the refused range was drawn.
    EXPECT_EQ(test::pixel_at(*images[0], 6, 1), rgba(255, 0, 0, 255));
    EXPECT_EQ(test::pixel_at(*images[0], 1, 6), rgba(0, 0, 255, 255));
}

TEST_F(DeferredDrawTest, DrawWithoutPipelineProviderIsBadFunctionCall) {
    const auto id = static_cast<std::uint32_t>(mesh->id);
    const std::vector<std::array<float, 3>> tri{{-1, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}};
    // The vertices are there so that the draw does not fail on a missing stream first.
    immediate->write_vertex_data(id, &tri, 0, 4, 12, MeshAttribute::Vertices);
    auto ctx = make();
    ctx->begin();
    // prepare() was not called, so the provider is still an empty std::function, and calling it
    // throws. Binding a pipeline on the D3D context alone would not help.
    EXPECT_THROW(ctx->draw_mesh(id), std::bad_function_call);
    // The failed draw leaves the recording open and valid, so it can be ended and submitted.
    ctx->end();
    ctx->submit().get();
}

TEST_F(DeferredDrawTest, ScissorLimitsTheDraw) {
    const auto id = static_cast<std::uint32_t>(mesh->id);
    // The quad covers the whole target, so a pixel that stays blue was cut off by the scissor
    // alone.
    const std::vector<std::array<float, 3>> quad{{-1, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}, {-1, -1, 0.5f}};
    immediate->write_vertex_data(id, &quad, 0, 4, 12, MeshAttribute::Vertices);
    const std::vector<std::array<unsigned, 3>> indices{{0, 1, 2}, {2, 3, 0}};
    immediate->write_index_data(id, &indices, 4, 12);
    auto ctx = make();
    ctx->begin();
    prepare(*ctx);
    // The values are x, y, width and height, not two corners: columns 2 to 4 and rows 1 to 4,
    // which is 3 * 4 = 12 red pixels. The call has to precede the draw it limits.
    ctx->set_scissor({2, 1, 3, 4});
    ctx->draw_mesh(id);
    auto pixels = ctx->read_image_view(target->views[0]);
    ctx->end();
    ctx->submit().get();
    const auto images = pixels.get();
    for (std::uint64_t y = 0; y < 8; ++y)
        for (std::uint64_t x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 5;
            EXPECT_EQ(test::pixel_at(*images[0], x, y), inside ? rgba(255, 0, 0, 255) : rgba(0, 0, 255, 255))
                << x << "," << y;
        }
}

}  // namespace
}  // namespace velmar::backend

namespace velmar::backend {
namespace {

// Contexts recorded on several threads at once, submitted one by one on this thread: each
// recording's read-back holds its own upload.
TEST_F(DeferredContextTest, ContextsRecordInParallelAndSubmitInOrder) {
    constexpr int count = 4;
    std::vector<std::shared_ptr<Texture>> textures;
    // The textures are made before the threads start, so the recorders just read this vector.
    for (int i = 0; i < count; ++i) textures.push_back(texture(4, 4));
    // Sized up front so that each thread can store its context in its own slot without a lock;
    // growing the vector from the threads would race.
    std::vector<std::shared_ptr<DeferredContextImpl>> contexts(count);
    std::vector<std::future<ImageList>> reads(count);
    std::vector<std::thread> recorders;
    for (int i = 0; i < count; ++i)
        recorders.emplace_back([&, i] {
            auto ctx = make();
            ctx->begin();
            // Odd recordings change the width to 8 and even ones keep the size, so both upload
            // paths run side by side. For i = 1 the pattern is 8 by 4 with seed 11. The index is
            // captured by value because the loop variable moves on.
            ctx->update_texture(textures[i], test::pattern(i % 2 ? 8 : 4, 4, static_cast<std::uint8_t>(10 + i)));
            ctx->end();
            contexts[i] = ctx;
        });
    // Joining makes the stored contexts visible to this thread and ends the recording before the
    // first submission.
    for (auto& r : recorders) r.join();
    EXPECT_EQ(semaphore_count(dx()), count);
    // Submission stays on one thread because the D3D11 immediate context, which executes the
    // command lists, may not be used by several threads at once.
    for (int i = 0; i < count; ++i) contexts[i]->submit().get();
    EXPECT_EQ(semaphore_count(dx()), 0);
    for (int i = 0; i < count; ++i) {
        const auto images = immediate->read_image_view(textures[i]->views[0]);
        const auto expected = test::pattern(i % 2 ? 8 : 4, 4, static_cast<std::uint8_t>(10 + i));
        EXPECT_EQ(images[0]->meta.size, expected.meta.size);
        // Pixel 3, 2 exists in both the 4 and the 8 wide textures, so one check serves for even
        // and odd recordings.
        EXPECT_EQ(test::pixel_at(*images[0], 3, 2), test::pixel_at(expected, 3, 2));
    }
}

}  // namespace
}  // namespace velmar::backend

namespace velmar::backend {
namespace {

TEST_F(DeferredContextTest, ResizedCubeUploadReachesEveryFace) {
    auto cube = immediate->create_texture("cube", {false, utils::ImageMetaData({2, 2}, px::RGBA8),
                                                   texture::target_type::cube_map, texture::sample_bits::x1},
                                          false);
    std::vector<utils::Image> faces;
    // Each face gets its own seed, so faces stored in the wrong order would not compare equal.
    for (int i = 0; i < 6; ++i) faces.push_back(test::pattern(4, 4, static_cast<std::uint8_t>(i)));
    auto ctx = make();
    ctx->begin();
    ctx->update_texture(cube, CubeFaces{faces.data()});
    ctx->end();
    // As with a flat texture, the old size stands until the submission swaps the storage.
    EXPECT_EQ(cube->views[0].meta.size, (utils::ImgSize{2, 2}));
    ctx->submit().get();
    const auto images = immediate->read_image_view(cube->views[0]);
    // Reading the one view of a cube map returns six images, in the order in which the faces were
    // given.
    ASSERT_EQ(images.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(images[i]->meta.size, (utils::ImgSize{4, 4}));
        EXPECT_EQ(images[i]->data, faces[i].data) << i;
    }
}

}  // namespace
}  // namespace velmar::backend

namespace velmar::backend {
namespace {

TEST_F(DeferredContextTest, ReadsCompleteInRecordingOrderAndBeforeTheCompletionFunction) {
    velmar::test::ScopedCapture device_log("device");
    auto tex = texture(2, 2);
    immediate->update_texture(tex, test::pattern(2, 2));
    // Setting up the texture may have logged something. Clearing here means the final check sees
    // just what the contexts write.
    device_log.sink().clear();
    auto ctx = make();
    ctx->begin();
    auto first = ctx->read_image_view(tex->views[0]);
    bool in_order = false;
    // The job is queued between two reads and runs during submission, after the first read has
    // filled its future. It captures locals by reference, so they have to live until submit_then
    // returns.
    ctx->enqueue_after([&] {
        in_order = first.wait_for(0s) == std::future_status::ready;
    });
    auto second = ctx->read_image_view(tex->views[0]);
    auto copied = ctx->copy_image_view(tex->views[0], tex->views[0]);
    ctx->end();
    bool all_done = false;
    // By the time the completion function runs, the futures of the whole recording are filled, so
    // it may use them without waiting. It polls with a zero wait, so a broken order shows as false
    // rather than as a hang.
    ctx->submit_then([&] {
        all_done = second.wait_for(0s) == std::future_status::ready && copied.wait_for(0s) == std::future_status::ready;
    });
    EXPECT_TRUE(in_order);
    EXPECT_TRUE(all_done);
    // Neither submit_then nor submit() writes to the device logger.
    auto plain = make();
    plain->begin();
    plain->end();
    plain->submit().get();
    // The check covers both contexts from creation to submission, not just the submit calls.
    EXPECT_TRUE(device_log.sink().lines().empty());
}

}  // namespace
}  // namespace velmar::backend
