#pragma once
// A device with a pass system, the textured-quad program and helpers to make and read textures.
#include "backend/core/device_context.hpp"
#include "backend/resources/graphics_pipeline_desc.hpp"
#include "backend/graph/render_pass_system.hpp"
#include "device_fixture.hpp"

#include <array>
#include <memory>
#include <string>

namespace velmar::backend::test {

class PassTest : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<Texture> colour_texture(utils::ImgSize size, const std::string& name = "colour");
    std::shared_ptr<Texture> depth_texture(utils::ImgSize size, const std::string& name = "depth");
    // Level 0, slice 0.
    utils::Image read(const std::shared_ptr<Texture>& texture);
    // Clears `texture` (a colour render target) to `rgba` through a pass.
    void clear(const std::shared_ptr<Texture>& texture, std::array<float, 4> rgba);
    // Clears the depth of `texture` (a depth-stencil texture) through a pass.
    void clear_depth(const std::shared_ptr<Texture>& texture, double depth);

    std::shared_ptr<IDeviceContext<0>> context;
    std::shared_ptr<IRenderPassSystem> passes;
    std::shared_ptr<Shader> quad_shader;
    std::shared_ptr<GraphicsPipeline> pipeline;  // 4 x 4 viewport
};

// RGBA8 bytes of a pixel as the fixture's pixel_at returns them.
}  // namespace velmar::backend::test
