#pragma once
// The device's registry of graphics pipelines: input layout and fixed-function states per id.
#include "backend/resources/graphics_pipeline_desc.hpp"
#include "backend/resources/shader_manager.hpp"
#include "platform/gpu/d3d11.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <vector>

namespace velmar::backend {

struct DevGroup;

// The Direct3D input elements of `attributes`; semantic names point at static strings. Throws
// std::invalid_argument "Conversion not present" for a semantic or format outside the tables.
std::vector<gpu::D3D11_INPUT_ELEMENT_DESC> input_elements(std::uint32_t layout_mode,
                                                          const std::vector<VertexAttribute>& attributes);

struct PipelineEntry {
    GraphicsPipelineDesc desc;
    gpu::ComPtr<gpu::ID3D11InputLayout> layout;
    gpu::ComPtr<gpu::ID3D11RasterizerState> raster;
    gpu::ComPtr<gpu::ID3D11DepthStencilState> depth;
    gpu::ComPtr<gpu::ID3D11BlendState> blend;
};

// Pipelines stay until the manager goes. Lookups take a shared lock, creation an exclusive one.
class PipelineManager {
public:
    PipelineManager(ShaderManager& shaders, DevGroup& group);
    PipelineManager(const PipelineManager&) = delete;
    PipelineManager& operator=(const PipelineManager&) = delete;

    // Ids start at 1; a failure registers nothing and uses up no id.
    std::shared_ptr<GraphicsPipeline> create_pipeline(const GraphicsPipelineDesc& desc);

    // A copy of the entry; std::out_of_range "invalid map<K, T> key" for an unknown id.
    PipelineEntry entry(std::int32_t id) const;
    // The vertex attributes of a pipeline, without a copy: entries never change or go while the
    // manager lives. std::out_of_range as entry().
    const std::vector<VertexAttribute>& attributes(std::int32_t id) const;
    bool contains(std::int32_t id) const;

private:
    ShaderManager* shaders_;
    gpu::ComPtr<gpu::ID3D11Device> device_;
    std::map<std::int32_t, PipelineEntry> pipelines_;
    std::int32_t count_ = 0;
    mutable std::shared_mutex mutex_;
};

}  // namespace velmar::backend
