/*
 * Builds graphics pipelines from a named shader and a target size, and keeps up to three per name.
 * get_pipeline looks for the size among the name's slots and calls create_pipeline on a miss,
 * which takes the shader and its attributes from ShaderResources.
 */
#include "backend/passes/pipeline_cache.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/device/device.hpp"
#include "backend/passes/shader_resources.hpp"

#include <stdexcept>

namespace velmar::backend {

PipelineResources::PipelineResources(Device& device, std::shared_ptr<ShaderResources> shaders)
    : device_(device), shaders_(std::move(shaders)) {}

std::shared_ptr<GraphicsPipeline> PipelineResources::create_pipeline(std::string_view name,
                                                                     const utils::ImgSize& size) {
    const auto entry = shaders_->find_shader(name);
    GraphicsPipelineDesc desc;
    desc.primitive = 0;
    desc.layout_mode = 0;
    desc.attributes = entry.attributes;
    // The viewport is fixed in the pipeline and covers the whole target, which is why each size
    // needs a pipeline of its own.
    desc.viewports.push_back(Viewport{0, 0, static_cast<std::uint32_t>(size.width),
                                      static_cast<std::uint32_t>(size.height), 0.0f, 1.0f});
    desc.shader = entry.shader;
    desc.raster = RasterizerDesc{};
    desc.output_merger.blend_enable = 0;
    desc.output_merger.src_blend = SrcAlpha;
    desc.output_merger.dest_blend = InvSrcAlpha;
    desc.output_merger.src_blend_alpha = SrcAlpha;
    desc.output_merger.dest_blend_alpha = InvSrcAlpha;
    desc.output_merger.depth_func = 4;
    desc.output_merger.depth_enable = 1;
    return dynamic_cast<DeviceDX11&>(device_).pipelines.create_pipeline(desc);
}

std::shared_ptr<GraphicsPipeline> PipelineResources::get_pipeline(std::string_view name, const utils::ImgSize& size) {
    auto found = cache_.find(name);
    if (found == cache_.end()) {
        PipelineSlots slots;
        // Created before the name enters the map, so a shader that is not found leaves no empty
        // entry behind.
        slots.slots[0] = {create_pipeline(name, size), size};
        slots.next = 1;
        found = cache_.emplace(std::string(name), std::move(slots)).first;
    }
    PipelineSlots& entry = found->second;
    for (const auto& slot : entry.slots)
        if (slot.pipeline && slot.size == size) return slot.pipeline;
    backend_logger()->info("Creating Pipeline {}", name);
    entry.slots[entry.next] = {create_pipeline(name, size), size};
    const auto& made = entry.slots[entry.next];
    // With sizes A, B and C cached, next is back at 0 and a fourth size replaces A. A hit does not
    // move next, so even a size in steady use is replaced in its turn. Callers still holding the
    // old pipeline keep it alive.
    entry.next = (entry.next + 1) % 3;
    if (!(made.size == size)) throw std::runtime_error("Get PIpeline in Cache not called after checking contains");
    return made.pipeline;
}

}  // namespace velmar::backend
