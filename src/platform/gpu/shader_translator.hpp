#pragma once
// DXBC containers to GLSL 450 for separable GL programs: vkd3d-shader makes SPIR-V, SPIRV-Cross
// makes GLSL with one combined sampler per texture/sampler pair and per-stage binding bases.
#include "platform/gpu/objects.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace velmar::gpu {

// Uniform-buffer binding of constant buffer 0 of each stage, and texture unit of its first pair.
inline constexpr UINT cb_base[stage_count] = {0, 14, 28};
inline constexpr UINT tex_base[stage_count] = {0, 64, 128};

struct ContainerInfo {
    UINT program_type;  // 0 pixel, 1 vertex, 2 geometry
    UINT major;
    UINT minor;
};

// Reads the program version of a container; false when it is not one.
bool read_container(const void* code, std::size_t length, ContainerInfo* info);

struct Translation {
    HRESULT result = S_OK;
    std::string glsl;
    std::vector<SamplerPair> pairs;
    std::vector<SignatureElement> inputs;  // vertex programs only
    std::string messages;
};

// The input signature of a vertex program, names copied out of the container.
bool read_input_signature(const void* code, std::size_t length, std::vector<SignatureElement>* inputs);

Translation translate_shader(const void* code, std::size_t length, Stage stage);

}  // namespace velmar::gpu
