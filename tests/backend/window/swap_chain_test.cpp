// The swap chain over a window surface on SDL's offscreen driver.
#include "backend/core/backend_errors.hpp"
#include "utils/process/heap_settings.hpp"
#include "backend/graph/device_factory.hpp"
#include "backend/device/swap_chain.hpp"
#include "backend/resources/texture_manager.hpp"
#include "backend/device/window_surface.hpp"
#include "event_injection.hpp"
#include "platform/gpu/device.hpp"
#include "platform/gpu/gl_context.hpp"
#include "platform/win32/windows.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace velmar::backend {
namespace {

using namespace velmar::win32;
using gpu::ComPtr;
using gpu::D3D11_TEXTURE2D_DESC;

// A namespace-scope initialiser, so the heap setting is made before the tests of this program part
// run.
const bool heap_set = velmar::utils::keep_freed_memory();

using velmar::test::pump_all;

// Builds a device, an 800x600 window surface and a swap chain between them. Tests change the
// window through impl and then look at what the next present() makes of the chain's buffers.
class SwapChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Before the device: its context must be able to present into windows.
        ASSERT_TRUE(init_video());
        device = std::make_unique<DeviceImpl>();
        surface = create_window_surface({"Swap Chain Test", 800, 600, std::nullopt});
        impl = dynamic_cast<SurfaceContext*>(surface.get());
        // The cast gives the tests the concrete chain's methods; it yields null if no chain was
        // made, which the next check catches.
        chain = std::dynamic_pointer_cast<SwapChainDX11>(device->create_swap_chain(surface.get()));
        ASSERT_TRUE(chain);
        pump_all();
    }
    void TearDown() override {
        // The chain goes first, as it was made from both the device and the surface; the window
        // closes last.
        chain.reset();
        device.reset();
        surface.reset();
        pump_all();
    }

    std::unique_ptr<DeviceDX11> device;
    std::unique_ptr<ISurfaceContext> surface;
    // A second, non-owning pointer to the object that surface owns; it dangles once surface is
    // reset.
    SurfaceContext* impl = nullptr;
    std::shared_ptr<SwapChainDX11> chain;
};

TEST_F(SwapChainTest, TheBackBufferIsOneRecordOfTheWindowsSize) {
    EXPECT_EQ(chain->back_buffer_size(), (SurfaceSize{800, 600}));
    const auto back = chain->replace_back_buffer();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Swap Chain Bck");
    ASSERT_EQ(back->views.size(), 1u);
    EXPECT_EQ(back->views[0].meta.size, (utils::ImgSize{800, 600}));
    const auto views = chain->back_buffer_views();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].texture, back.get());
    EXPECT_EQ(views[0].level, 0u);
    D3D11_TEXTURE2D_DESC d{};
    // Asks the GPU texture itself, so the record's id is shown to lead to a real render target and
    // not just to matching metadata.
    device->textures.resource(back->id)->GetDesc(&d);
    EXPECT_EQ(d.Format, gpu::DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_NE(d.BindFlags & gpu::D3D11_BIND_RENDER_TARGET, 0u);
}

TEST_F(SwapChainTest, AResizeKeepsTheRecordAndRenewsTheDepthTarget) {
    const auto back = chain->replace_back_buffer();
    const std::uint32_t id = back->id;
    const auto depth = chain->make_target_texture();
    EXPECT_EQ(depth->name, "Swap_Chain Target");
    EXPECT_EQ(depth->views[0].meta.size, (utils::ImgSize{800, 600}));
    EXPECT_EQ(chain->make_target_texture(), depth) << "no resize, same target";

    test::ScopedCapture cap("device");
    // Presents at an unchanged size first, to show that the resize further down comes from the
    // size change and not from presenting as such.
    chain->present();
    chain->present();
    EXPECT_FALSE(cap.contains("Swap Chain Buffers Resize")) << "no size change, no resize";

    SetWindowPos(impl->native_handle(), nullptr, 0, 0, 1024, 768, SWP_NOMOVE | SWP_NOZORDER);
    // Changing the window alone does not touch the buffers; present() compares the sizes and does
    // the resize.
    chain->present();
    EXPECT_TRUE(cap.contains("Swap Chain Buffers Resize"));
    EXPECT_EQ(chain->back_buffer_size(), (SurfaceSize{1024, 768}));
    const auto after = chain->replace_back_buffer();
    // The record and its id survive and only its size is updated, so a holder of the back buffer
    // need not fetch it again. The depth target below behaves differently: it becomes a new
    // texture with a new id, and must be asked for after a resize.
    EXPECT_EQ(after, back);
    EXPECT_EQ(after->id, id);
    EXPECT_EQ(after->views[0].meta.size, (utils::ImgSize{1024, 768}));
    const auto new_depth = chain->make_target_texture();
    EXPECT_NE(new_depth->id, depth->id);
    EXPECT_EQ(new_depth->views[0].meta.size, (utils::ImgSize{1024, 768}));
    D3D11_TEXTURE2D_DESC d{};
    device->textures.resource(new_depth->id)->GetDesc(&d);
    EXPECT_EQ(d.Width, 1024u);
    EXPECT_EQ(d.Format, gpu::DXGI_FORMAT_D24_UNORM_S8_UINT);
}

TEST_F(SwapChainTest, AMinimisedWindowKeepsItsBuffers) {
    test::ScopedCapture cap("device");
    ShowWindow(impl->native_handle(), SW_MINIMIZE);
    // A minimised window reports 0x0. Presenting must not take that as a new size, so the buffers
    // stay at 800x600.
    EXPECT_EQ(surface->client_size(), (SurfaceSize{0, 0}));
    EXPECT_NO_THROW(chain->present());
    EXPECT_NO_THROW(chain->present());
    EXPECT_EQ(chain->back_buffer_size(), (SurfaceSize{800, 600}));
    ShowWindow(impl->native_handle(), SW_RESTORE);
    chain->present();
    EXPECT_FALSE(cap.contains("Swap Chain Buffers Resize")) << "it came back at the buffers' size";
}

TEST_F(SwapChainTest, ABackBufferHeldElsewhereFailsTheResizeLoudly) {
    const auto back = chain->replace_back_buffer();
    ComPtr<gpu::ID3D11RenderTargetView> view;
    // The view holds a reference to the back buffer, and DXGI refuses to resize buffers while such
    // references exist.
    ASSERT_EQ(device->group.device->CreateRenderTargetView(device->textures.resource(back->id).get(), nullptr,
                                                         view.put()),
              gpu::S_OK);
    SetWindowPos(impl->native_handle(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_ANY_THROW(chain->present());
    // The record points at the buffer it kept, not at nothing.
    EXPECT_TRUE(device->textures.resource(back->id));
    view.reset();
    // The window is still 640x480 and the buffers are not, so this present tries the resize again.
    EXPECT_NO_THROW(chain->present()) << "the next present resizes once the view is gone";
    EXPECT_EQ(chain->back_buffer_size(), (SurfaceSize{640, 480}));
}

// Presenting waits for the previous frame to be shown; recording threads that execute their
// command lists under the device mutex meanwhile must not wait with it.
TEST_F(SwapChainTest, APresentWaitingForTheLastFrameLeavesTheDeviceMutexFree) {
    auto* gpu_device = dynamic_cast<gpu::DeviceImpl*>(device->group.device.get());
    ASSERT_NE(gpu_device, nullptr);
    // Holds the GL thread until released, so the first frame stays queued.
    static std::atomic<bool> release{false};
    // The flag is static and is left true by the previous run; if the test is repeated in one
    // process, the hold would end at once without this.
    release = false;
    struct Hold {
        std::atomic<bool>* flag;
    };
    // The lambda captures nothing; what it needs travels in Hold, whose pointer stays valid
    // because the flag is static.
    gpu_device->gl().post<Hold>(
        [](gpu::Executor&, Hold& hold) {
            while (!hold.flag->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        Hold{&release});
    chain->present();  // queued behind the hold
    // A recording thread's turn on the device mutex while the window's thread waits in the
    // second present below; it then lets the GL thread go on.
    bool free = false;
    // The 300 ms give the main thread time to enter the second present. try_lock returns at once,
    // so a mutex held there gives false instead of a deadlock.
    std::thread recorder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        free = device->group.mutex.try_lock();
        if (free) device->group.mutex.unlock();
        // Set whether or not the lock was free: otherwise the GL thread would stay in the hold and
        // the second present would keep waiting.
        release = true;
    });
    chain->present();
    // Joining before the check makes the plain bool safe to read, as the recorder has finished
    // writing it.
    recorder.join();
    EXPECT_TRUE(free) << "the second present held the device mutex while it waited";
}

TEST_F(SwapChainTest, ADeviceThatCannotPresentMakesNoSwapChain) {
    // A device made over the headless context, as one made before the window layer started.
    gpu::set_gl_context_factory([] { return gpu::make_egl_surfaceless_context(); });
    auto headless_device = std::make_unique<DeviceImpl>();
    // Put back as soon as the headless device exists: the factory is a global setting, and the
    // devices of later tests need a context that can present into windows.
    gpu::set_gl_context_factory([] { return gpu::make_sdl_context(); });
    test::ScopedCapture cap("backend");
    // Calls the constructor directly, with a real surface, so that the device's context is the
    // reason for the failure.
    EXPECT_THROW(SwapChainDX11(headless_device->factory.get(), headless_device->group, *impl, headless_device->textures),
                 excpt::ResourceAllocationError);
    EXPECT_TRUE(cap.contains("Error in Creating SwapChain", spdlog::level::err));
    // No surface at all is a different case: it gives a null chain and no exception.
    EXPECT_EQ(headless_device->create_swap_chain(nullptr), nullptr);
}

}  // namespace
}  // namespace velmar::backend
