/*
 * Fills in a pipeline description in which only the shader and the viewport size vary, then has
 * the device's immediate context build it.
 */
#include "backend/wrappers/target_pipeline.hpp"

#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "backend/resources/graphics_pipeline_desc.hpp"

namespace velmar::backend {

std::shared_ptr<GraphicsPipeline> create_simple_pipeline(Device& device, const std::shared_ptr<Shader>& shader,
                                                         const utils::ImgSize& size) {
    GraphicsPipelineDesc desc;
    desc.primitive = 0;
    desc.attributes = {{2, 0, MeshAttribute::Vertices}, {1, 3, MeshAttribute::TexCoords}};
    // The size is copied at creation, so a later change of the caller's size does not reach this
    // viewport.
    desc.viewports = {{0, 0, static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height), 0.0f,
                       1.0f}};
    desc.shader = shader;
    desc.output_merger.blend_enable = 0;
    desc.output_merger.src_blend = SrcAlpha;
    desc.output_merger.dest_blend = InvSrcAlpha;
    desc.output_merger.src_blend_alpha = SrcAlpha;
    desc.output_merger.dest_blend_alpha = InvSrcAlpha;
    // Less passes only a fragment nearer than the stored depth: 0.5 passes over 1.0 but not over
    // another 0.5.
    desc.output_merger.depth_func = static_cast<std::uint32_t>(ComparisonFunc::Less);
    desc.output_merger.depth_enable = 1;
    return device.create_immediate_context()->create_pipeline(desc);
}

}  // namespace velmar::backend
