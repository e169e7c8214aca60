// The last release of a device ends its GL thread before it returns, even with objects still
// bound: a caller that exits next must not race a GL thread that is still winding down.
#include "gpu_fixture.hpp"

#include "platform/gpu/gl_context.hpp"

#include <atomic>

namespace velmar::gpu::test {
namespace {

class WatchedContext final : public IGlContext {
public:
    WatchedContext(std::unique_ptr<IGlContext> inner, std::atomic<bool>* gone) : inner_(std::move(inner)), gone_(gone) {}
    ~WatchedContext() override {
        inner_.reset();
        gone_->store(true);
    }
    bool make_current() override { return inner_->make_current(); }
    void release_current() override { inner_->release_current(); }
    bool bind_window(void* w) override { return inner_->bind_window(w); }
    bool window_size(void* w, int* width, int* height) override { return inner_->window_size(w, width, height); }
    void swap_window(void* w) override { inner_->swap_window(w); }
    void* proc_address(const char* name) override { return inner_->proc_address(name); }

private:
    std::unique_ptr<IGlContext> inner_;
    std::atomic<bool>* gone_;
};

TEST(DeviceReleaseTest, TheLastReleaseEndsTheGlThreadFirst) {
    for (int round = 0; round < 5; ++round) {
        std::atomic<bool> gone{false};
        set_gl_context_factory([&gone] {
            auto inner = make_egl_surfaceless_context();
            return inner ? std::make_unique<WatchedContext>(std::move(inner), &gone) : nullptr;
        });
        ComPtr<ID3D11Device> device;
        ComPtr<ID3D11DeviceContext> context;
        const HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                             D3D11_SDK_VERSION, device.put(), nullptr, context.put());
        set_gl_context_factory(nullptr);
        ASSERT_EQ(hr, S_OK);
        const D3D11_BUFFER_DESC d{16, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
        ComPtr<ID3D11Buffer> b;
        ASSERT_EQ(device->CreateBuffer(&d, nullptr, b.put()), S_OK);
        ID3D11Buffer* raw = b.get();
        context->PSSetConstantBuffers(0, 1, &raw);  // the bound buffer holds the device
        b.reset();
        context.reset();
        device.reset();
        EXPECT_TRUE(gone.load()) << "round " << round;
    }
}

}  // namespace
}  // namespace velmar::gpu::test
