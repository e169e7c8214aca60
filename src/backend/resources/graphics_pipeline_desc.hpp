#pragma once
// What a graphics pipeline is built from: vertex inputs, viewports, program and fixed-function
// settings.
#include "backend/resources/fixed_function_states.hpp"
#include "backend/resources/shader_manager.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmar::backend {

// One vertex input of a program.
struct VertexAttribute {
    std::uint32_t format = 0;    // 0 one float, 1 two, 2 three, 3 four
    std::uint32_t semantic = 0;  // 0 position, 1 colour, 2 normal, 3 texture coordinate, 4 tangent
    std::uint32_t location = 0;  // the mesh attribute bound to this input

    bool operator==(const VertexAttribute&) const = default;
};

struct Viewport {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float min_depth = 0.0f;
    float max_depth = 1.0f;
};

struct GraphicsPipelineDesc {
    std::uint32_t primitive = 0;    // 0 triangle list: the only one that binds
    std::uint32_t layout_mode = 0;  // 0 one input slot per attribute, 1 all interleaved in slot 0
    std::vector<VertexAttribute> attributes;
    std::vector<Viewport> viewports;
    std::shared_ptr<Shader> shader;
    RasterizerDesc raster;
    OutputMergerDesc output_merger;
};

struct GraphicsPipeline {
    std::int32_t id = 0;
};

}  // namespace velmar::backend
