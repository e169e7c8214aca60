/*
 * Turns pipeline descriptions into Direct3D input layouts and fixed-function states and keeps them
 * under increasing ids. Creation builds every device object first and takes the exclusive lock
 * only to number and store the finished entry. The vertex bytecode comes from the shader manager,
 * so a program has to be created there before a pipeline can use it. Entries are not changed or
 * erased once stored, which the lookups rely on.
 */
#include "backend/resources/pipeline_manager.hpp"

#include "backend/core/dev_group.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/core/result_check.hpp"

#include <mutex>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

// `semantic` is unsigned, so one comparison covers the whole range before the table is indexed.
const char* semantic_name(std::uint32_t semantic) {
    static const char* const names[] = {"POSITION", "COLOR", "NORMAL", "TEXCOORD", "TANGENT"};
    if (semantic >= std::size(names)) throw std::invalid_argument("Conversion not present");
    return names[semantic];
}

// Format n stands for n + 1 floats of 32 bits. The offset arithmetic in input_elements depends on
// this, so a new format has to fit the rule or change that sum.
DXGI_FORMAT element_format(std::uint32_t format) {
    switch (format) {
        case 0: return DXGI_FORMAT_R32_FLOAT;
        case 1: return DXGI_FORMAT_R32G32_FLOAT;
        case 2: return DXGI_FORMAT_R32G32B32_FLOAT;
        case 3: return DXGI_FORMAT_R32G32B32A32_FLOAT;
        default: throw std::invalid_argument("Conversion not present");
    }
}

}  // namespace

std::vector<D3D11_INPUT_ELEMENT_DESC> input_elements(std::uint32_t layout_mode,
                                                     const std::vector<VertexAttribute>& attributes) {
    std::vector<D3D11_INPUT_ELEMENT_DESC> elements;
    elements.reserve(attributes.size());
    UINT offset = 0;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const VertexAttribute& a = attributes[i];
        D3D11_INPUT_ELEMENT_DESC e{};
        e.SemanticName = semantic_name(a.semantic);
        // Repeated semantics are numbered in list order: POSITION, TEXCOORD, TEXCOORD get the
        // indices 0, 0 and 1.
        for (std::size_t j = 0; j < i; ++j)
            if (attributes[j].semantic == a.semantic) ++e.SemanticIndex;
        e.Format = element_format(a.format);
        // Mode 1 interleaves all attributes in slot 0; every other mode reads each attribute from
        // its own slot, starting at offset 0.
        if (layout_mode == 1) {
            e.InputSlot = 0;
            e.AlignedByteOffset = offset;
            // Four bytes per float: formats 2, 2 and 1 land at offsets 0, 12 and 24, for 32 bytes
            // a vertex.
            offset += 4 * (a.format + 1);
        } else {
            e.InputSlot = static_cast<UINT>(i);
            e.AlignedByteOffset = 0;
        }
        e.InputSlotClass = D3D11_INPUT_PER_VERTEX_DATA;
        e.InstanceDataStepRate = 0;
        elements.push_back(e);
    }
    return elements;
}

PipelineManager::PipelineManager(ShaderManager& shaders, DevGroup& group)
    : shaders_(&shaders), device_(group.device) {}

std::shared_ptr<GraphicsPipeline> PipelineManager::create_pipeline(const GraphicsPipelineDesc& desc) {
    const auto elements = input_elements(desc.layout_mode, desc.attributes);
    // Ids start at 1, so a pipeline without a program fails as an unknown shader.
    const std::string code = shaders_->vertex_code(desc.shader ? desc.shader->id : 0);

    PipelineEntry entry{desc, {}, {}, {}, {}};
    // Direct3D matches the elements against the input signature in the vertex bytecode, so a
    // layout that does not supply what the shader reads fails here.
    check_hr(device_->CreateInputLayout(elements.data(), static_cast<UINT>(elements.size()), code.data(),
                                        code.size(), entry.layout.put()));
    device_logger()->debug("Input Layout Created");
    entry.raster = create_rasterizer_state(device_.get(), desc.raster);
    entry.depth = create_depth_state(device_.get(), desc.output_merger);
    entry.blend = create_blend_state(device_.get(), desc.output_merger);

    std::int32_t id = 0;
    {
        // Only the numbering and the insertion are locked, so lookups do not wait for the device
        // calls above.
        std::unique_lock lock(mutex_);
        id = ++count_;
        pipelines_.try_emplace(id, std::move(entry));
    }
    device_logger()->info("Graphics Pipeline With ID {}", id);
    // The handle carries just the id; dropping it leaves the entry registered.
    return std::make_shared<GraphicsPipeline>(GraphicsPipeline{id});
}

// The copy holds its own references to the Direct3D objects, so the caller can use them without
// the lock.
PipelineEntry PipelineManager::entry(std::int32_t id) const {
    std::shared_lock lock(mutex_);
    const auto found = pipelines_.find(id);
    if (found == pipelines_.end()) throw std::out_of_range("invalid map<K, T> key");
    return found->second;
}

// The reference stays good after the lock is released because inserting into a std::map does not
// move the existing elements.
const std::vector<VertexAttribute>& PipelineManager::attributes(std::int32_t id) const {
    std::shared_lock lock(mutex_);
    const auto found = pipelines_.find(id);
    if (found == pipelines_.end()) throw std::out_of_range("invalid map<K, T> key");
    return found->second.desc.attributes;
}

bool PipelineManager::contains(std::int32_t id) const {
    std::shared_lock lock(mutex_);
    return pipelines_.count(id) != 0;
}

}  // namespace velmar::backend
