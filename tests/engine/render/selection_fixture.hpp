#pragma once
// A render back end on a device of feature level 11 or 10, a camera record looking along +z from
// the origin, and the stand-ins for what a camera pipe gives its filters.
#include "backend/system/filter.hpp"
#include "backend/system/screen.hpp"
#include "engine/render_sync/engine_render_system.hpp"
#include "platform/gpu/d3d11.hpp"
#include "render_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace velmar::engine::test {

class FakeScreen final : public backend::Screen {
public:
    FakeScreen(float w, float h) {
        width = w;
        height = h;
    }
    std::uint32_t id() const override { return 1; }
    void* add_attachment(void* attachment) override { return attachment; }
    const std::vector<void*>& attachments() const override { return attachments_; }
    std::vector<void*>& attachments() override { return attachments_; }
    bool flag() const override { return false; }
    void set_flag(bool) override {}
    void set_output(const std::shared_ptr<backend::ITexture2DWrap>&, const OutputCallback&) override {}
    std::shared_ptr<backend::ITexture2DWrap> output() const override { return nullptr; }
    void on_surface(const SurfaceCallback&) override {}
    backend::ISurfaceContext* surface() const override { return nullptr; }

private:
    std::vector<void*> attachments_;
};

// Only the device: the selection filter asks for nothing else.
class DeviceOnlyCommon final : public backend::IFilterCommon {
public:
    explicit DeviceOnlyCommon(backend::Device& device) : device_(device) {}
    std::shared_ptr<backend::MeshWrapper> plane_mesh() override { return nullptr; }
    std::shared_ptr<backend::MeshWrapper> cube_mesh() override { return nullptr; }
    const backend::Device& device() const override { return device_; }
    backend::Device& device() override { return device_; }
    std::shared_ptr<backend::Shader> shader(std::string_view) override { return nullptr; }
    std::shared_ptr<backend::GraphicsPipeline> pipeline(std::string_view, const utils::ImgSize&) override {
        return nullptr;
    }

private:
    backend::Device& device_;
};

class SelectionFixture : public RenderBackendFixture, public ::testing::WithParamInterface<gpu::D3D_FEATURE_LEVEL> {
protected:
    void SetUp() override;

    // Graphics, translation, material and `meshes` unit boxes of half extent 0.5.
    std::shared_ptr<IGameObject> boxes(const std::string& name, const std::array<float, 3>& position, int meshes = 1);
    // A camera record of the given image size at the origin, looking along +z.
    backend::Camera& camera(std::uint64_t width, std::uint64_t height);
    backend::Filter::PassTarget image(std::uint64_t width, std::uint64_t height);
    utils::Image read(const std::shared_ptr<backend::Texture>& texture);
    std::string level() const { return GetParam() == gpu::D3D_FEATURE_LEVEL_10_0 ? "level10" : "level11"; }
};

std::string level_name(const ::testing::TestParamInfo<gpu::D3D_FEATURE_LEVEL>& info);

}  // namespace velmar::engine::test
