#include "backend/wrappers/descriptor_set.hpp"

#include "device_fixture.hpp"
#include "null_device_context.hpp"

#include "backend/device/device.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace velmar::backend::test {
namespace {

using namespace velmar::gpu;

// A context that only records the binding calls of a descriptor set, as "VS cb 4 1" lines.
class BindRecorder final : public NullDeviceContext {
public:
    std::vector<std::string> calls;

    void VSSetConstantBuffers(UINT s, UINT n, ID3D11Buffer* const*) override { log("VS cb", s, n); }
    void PSSetConstantBuffers(UINT s, UINT n, ID3D11Buffer* const*) override { log("PS cb", s, n); }
    void GSSetConstantBuffers(UINT s, UINT n, ID3D11Buffer* const*) override { log("GS cb", s, n); }
    void VSSetShaderResources(UINT s, UINT n, ID3D11ShaderResourceView* const* v) override { views("VS t", s, n, v); }
    void PSSetShaderResources(UINT s, UINT n, ID3D11ShaderResourceView* const* v) override { views("PS t", s, n, v); }
    void GSSetShaderResources(UINT s, UINT n, ID3D11ShaderResourceView* const*) override { log("GS t", s, n); }
    void VSSetSamplers(UINT s, UINT n, ID3D11SamplerState* const* p) override { samplers("VS s", s, n, p); }
    void PSSetSamplers(UINT s, UINT n, ID3D11SamplerState* const* p) override { samplers("PS s", s, n, p); }
    void GSSetSamplers(UINT s, UINT n, ID3D11SamplerState* const*) override { log("GS s", s, n); }
    void UpdateSubresource(ID3D11Resource*, UINT, const D3D11_BOX*, const void*, UINT, UINT) override {
        calls.push_back("update");
    }

    std::vector<ID3D11ShaderResourceView*> bound_views;
    std::vector<ID3D11SamplerState*> bound_samplers;

private:
    void log(const char* what, UINT start, UINT count) {
        calls.push_back(std::string(what) + " " + std::to_string(start) + " " + std::to_string(count));
    }
    void views(const char* what, UINT start, UINT count, ID3D11ShaderResourceView* const* v) {
        log(what, start, count);
        bound_views.insert(bound_views.end(), v, v + count);
    }
    void samplers(const char* what, UINT start, UINT count, ID3D11SamplerState* const* s) {
        log(what, start, count);
        bound_samplers.insert(bound_samplers.end(), s, s + count);
    }
};

std::vector<std::byte> bytes_of(std::size_t n, std::uint8_t value) { return std::vector<std::byte>(n, std::byte{value}); }

class DescriptorSetTest : public DeviceTest {
protected:
    std::shared_ptr<Texture> texture() {
        TextureDesc desc;
        desc.meta = utils::ImageMetaData({4, 4}, utils::pixel::RGBA8);
        return dx().textures.create_render_texture("t", desc);
    }

    // The constant buffer of `slot` read back through a staging copy.
    std::vector<std::uint8_t> read_constants(const DescriptorImpl& set, std::uint32_t slot) {
        auto* buffer = set.constants().entries.at(slot).buffer.get();
        D3D11_BUFFER_DESC desc{};
        buffer->GetDesc(&desc);
        D3D11_BUFFER_DESC stage_desc{desc.ByteWidth, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0};
        ComPtr<ID3D11Buffer> stage;
        EXPECT_EQ(dx().group.device->CreateBuffer(&stage_desc, nullptr, stage.put()), S_OK);
        std::vector<std::uint8_t> out(desc.ByteWidth);
        std::lock_guard lock(dx().group.mutex);
        auto& ctx = *dx().group.immediate;
        ctx.CopyResource(stage.get(), buffer);
        D3D11_MAPPED_SUBRESOURCE mapped{};
        EXPECT_EQ(ctx.Map(stage.get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
        std::memcpy(out.data(), mapped.pData, out.size());
        ctx.Unmap(stage.get(), 0);
        return out;
    }
};

TEST_F(DescriptorSetTest, LockBelongsToOneContextUntilItUnlocks) {
    DescriptorImpl set(dx());
    BindRecorder first, second;
    velmar::test::ScopedCapture cap("device");

    set.lock(&first);
    set.lock(&first);  // the owner again: nothing happens
    EXPECT_TRUE(set.locked());
    try {
        set.lock(&second);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Already Locked By Def Context");
    }
    EXPECT_TRUE(cap.contains("Already Locked By Def Context", spdlog::level::err));
    try {
        set.unlock(&second);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Un Locked By Diff Def Context");
    }
    EXPECT_TRUE(cap.contains("Un Locked By Different Def Context", spdlog::level::err));
    EXPECT_TRUE(set.locked());

    set.unlock(&first);
    EXPECT_FALSE(set.locked());
    try {
        set.unlock(&first);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Already Not Locked By Def Context");
    }
    EXPECT_TRUE(cap.contains("Not Locked By Def Context", spdlog::level::err));

    set.lock(&second);  // free again
    EXPECT_TRUE(set.locked());
}

TEST_F(DescriptorSetTest, ConcurrentLocksLetExactlyOneContextWin) {
    for (int round = 0; round < 20; ++round) {
        DescriptorImpl set(dx());
        std::vector<BindRecorder> contexts(4);
        std::atomic<int> winners{0};
        std::vector<std::thread> threads;
        for (auto& ctx : contexts)
            threads.emplace_back([&, c = &ctx] {
                try {
                    set.lock(c);
                    ++winners;
                } catch (const std::runtime_error&) {
                }
            });
        for (auto& t : threads) t.join();
        ASSERT_EQ(winners.load(), 1);
    }
}

TEST_F(DescriptorSetTest, ConstantBufferGrowsPaddedAndKeepsOlderBytesBeyondShorterWrites) {
    DescriptorImpl set(dx());
    set.set_constant_data(0, bytes_of(20, 0x11));
    EXPECT_EQ(set.constants().entries.at(0).byte_width, 32u);
    auto bytes = read_constants(set, 0);
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(bytes[19], 0x11);
    EXPECT_EQ(bytes[20], 0);  // zero beyond the data

    set.set_constant_data(0, bytes_of(100, 0x22));
    EXPECT_EQ(set.constants().entries.at(0).byte_width, 112u);

    set.set_constant_bytes(0, bytes_of(16, 0x33));
    EXPECT_EQ(set.constants().entries.at(0).byte_width, 112u);
    EXPECT_EQ(set.constants().entries.at(0).staging->size, 16u);
    bytes = read_constants(set, 0);
    ASSERT_EQ(bytes.size(), 112u);
    EXPECT_EQ(bytes[15], 0x33);
    EXPECT_EQ(bytes[16], 0x22);
    EXPECT_EQ(bytes[99], 0x22);
    EXPECT_EQ(bytes[100], 0);
}

TEST_F(DescriptorSetTest, AttachedConstantDataIsRecordedOnTheContextAndLocksTheSet) {
    DescriptorImpl set(dx());
    BindRecorder recording, other;
    set.attach_context(nullptr, &recording);
    EXPECT_TRUE(set.locked());
    set.set_constant_data(1, bytes_of(16, 1));
    EXPECT_EQ(recording.calls, std::vector<std::string>{"update"});

    EXPECT_EQ(set.detach_context(), 0);
    EXPECT_TRUE(set.locked());  // detaching does not unlock
    set.set_constant_data(1, bytes_of(16, 2));
    EXPECT_EQ(recording.calls.size(), 1u);
    EXPECT_EQ(read_constants(set, 1)[0], 2);
    EXPECT_THROW(set.attach_context(nullptr, &other), std::runtime_error);
}

TEST_F(DescriptorSetTest, BindsEachContiguousRunAtItsOwnSlotForTheListedStages) {
    DescriptorImpl set(dx());
    const auto t0 = texture(), t2 = texture(), t3 = texture();
    set.set_texture(0, t0, t0->id);
    set.set_texture(2, t2, t2->id);
    set.set_texture(3, t3, t3->id);
    const auto s1 = dx().samplers.create_sampler(SamplerDesc{});
    const auto s4 = dx().samplers.create_sampler(SamplerDesc{});
    set.set_sampler(1, s1);
    set.set_sampler(4, s4);
    set.set_constant_data(2, bytes_of(16, 0));
    set.set_constant_data(0, bytes_of(16, 0));

    struct Case {
        std::vector<std::int32_t> stages;
        bool use_base;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {{1}, true,
         {"PS cb 4 1", "PS cb 6 1", "PS s 5 1", "PS s 8 1", "PS t 4 1", "PS t 6 2"}},
        {{1}, false,
         {"PS cb 0 1", "PS cb 2 1", "PS s 1 1", "PS s 4 1", "PS t 0 1", "PS t 2 2"}},
        {{0, 1}, false,
         {"VS cb 0 1", "VS cb 2 1", "PS cb 0 1", "PS cb 2 1", "VS s 1 1", "VS s 4 1", "PS s 1 1", "PS s 4 1",
          "VS t 0 1", "VS t 2 2", "PS t 0 1", "PS t 2 2"}},
        {{2}, true, {}},
    };
    for (const auto& c : cases) {
        BindRecorder ctx;
        set.set_stages(c.stages);
        set.set_use_base_slot(c.use_base);
        set.set_base_slot(4);
        set.bind(&ctx);
        EXPECT_EQ(ctx.calls, c.calls);
        if (c.stages == std::vector<std::int32_t>{1}) {
            ASSERT_EQ(ctx.bound_samplers.size(), 2u);
            EXPECT_EQ(ctx.bound_samplers[0], dx().samplers.state(s1->id).get());
            EXPECT_EQ(ctx.bound_samplers[1], dx().samplers.state(s4->id).get());
            ASSERT_EQ(ctx.bound_views.size(), 3u);
            EXPECT_TRUE(ctx.bound_views[0] && ctx.bound_views[1] && ctx.bound_views[2]);
        }
    }
}

TEST_F(DescriptorSetTest, DepthTexturesAreSampledThroughAReadableCopy) {
    DescriptorImpl set(dx());
    TextureDesc desc;
    desc.meta = utils::ImageMetaData({8, 4}, utils::pixel::D24S8);
    const auto depth = dx().textures.create_depth_texture("depth", desc);
    set.set_texture_by_id(1, depth->id);
    set.set_stages({1});
    BindRecorder ctx;
    set.bind(&ctx);
    ASSERT_EQ(ctx.calls, std::vector<std::string>{"PS t 1 1"});
    ComPtr<ID3D11Resource> viewed;
    ctx.bound_views[0]->GetResource(viewed.put());
    EXPECT_NE(viewed.get(), static_cast<ID3D11Resource*>(dx().textures.resource(depth->id).get()));
    D3D11_SHADER_RESOURCE_VIEW_DESC view{};
    ctx.bound_views[0]->GetDesc(&view);
    EXPECT_EQ(view.Format, DXGI_FORMAT_R24_UNORM_X8_TYPELESS);
}

TEST_F(DescriptorSetTest, UnknownTextureIdIsOnlyAWarningAndKeepsTheSlot) {
    DescriptorImpl set(dx());
    const auto t = texture();
    set.set_texture_by_id(0, t->id);
    set.set_stages({1});
    velmar::test::ScopedCapture cap("device");
    set.set_texture_by_id(0, 999);
    EXPECT_TRUE(cap.contains("Texture id 999 not Found in Descriptor Set", spdlog::level::warn));
    BindRecorder ctx;
    set.bind(&ctx);
    EXPECT_EQ(ctx.calls, std::vector<std::string>{"PS t 0 1"});
}

TEST_F(DescriptorSetTest, SamplerUnknownToTheDeviceFailsTheBind) {
    DescriptorImpl set(dx());
    set.set_stages({1});
    set.set_sampler(0, std::make_shared<Sampler>(Sampler{77, {}}));
    BindRecorder ctx;
    EXPECT_THROW(set.bind(&ctx), std::out_of_range);
}

}  // namespace
}  // namespace velmar::backend::test
