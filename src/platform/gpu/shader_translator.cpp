/*
 * Turns a DXBC container into GLSL in two passes: translate_shader has vkd3d-shader compile it,
 * then to_glsl has SPIRV-Cross reflect, rebind and print the result. Binding numbers tie the
 * passes together: the tables from stage_bindings fix where each register lands in the SPIR-V, and
 * to_glsl reads texture and sampler numbers back to report the pairs. Failures come back inside
 * the Translation, as a result code and the libraries' messages. read_container and
 * read_input_signature work on the container alone and need no translation. The binding tables are
 * the only state calls share; they are built once and then only read.
 */
#include "platform/gpu/shader_translator.hpp"

#include <cstddef>  // vkd3d_shader.h uses size_t without including it
#include <vkd3d_shader.h>
#include <spirv_cross_c.h>

#include <array>
#include <cstring>
#include <map>

namespace velmar::gpu {
namespace {

// Copies the bytes because a chunk offset comes from the data and need not be aligned. The value
// is taken in host order, so the little-endian container fields need a little-endian host.
std::uint32_t read_u32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

constexpr vkd3d_shader_visibility visibility(Stage stage) {
    switch (stage) {
    case stage_vs: return VKD3D_SHADER_VISIBILITY_VERTEX;
    case stage_ps: return VKD3D_SHADER_VISIBILITY_PIXEL;
    default: return VKD3D_SHADER_VISIBILITY_GEOMETRY;
    }
}

// Constant buffers land on the stage's uniform-buffer range; texture and sampler registers keep
// their numbers so SPIRV-Cross can report the pairs.
std::vector<vkd3d_shader_resource_binding> stage_bindings(Stage stage) {
    std::vector<vkd3d_shader_resource_binding> b;
    auto add = [&](vkd3d_shader_descriptor_type type, unsigned reg, unsigned binding, unsigned flags) {
        vkd3d_shader_resource_binding e{};
        e.type = type;
        e.register_index = reg;
        e.shader_visibility = visibility(stage);
        e.flags = flags;
        // Descriptor set 0, one descriptor. Numbers of different kinds may coincide (texture 3 and
        // sampler 3 both get binding 3); to_glsl looks each up by its own variable, so they are
        // not mixed up.
        e.binding = {0, binding, 1};
        b.push_back(e);
    };
    // Register 3 of the pixel stage gets binding 14 + 3 = 17, clear of the vertex stage's range.
    for (unsigned r = 0; r < D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT; ++r)
        add(VKD3D_SHADER_DESCRIPTOR_TYPE_CBV, r, cb_base[stage] + r, VKD3D_SHADER_BINDING_FLAG_BUFFER);
    // The table is made before the program is known, so each entry accepts a buffer as well as an
    // image at its register.
    for (unsigned t = 0; t < D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT; ++t)
        add(VKD3D_SHADER_DESCRIPTOR_TYPE_SRV, t, t, VKD3D_SHADER_BINDING_FLAG_BUFFER | VKD3D_SHADER_BINDING_FLAG_IMAGE);
    for (unsigned s = 0; s < D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT; ++s)
        add(VKD3D_SHADER_DESCRIPTOR_TYPE_SAMPLER, s, s, VKD3D_SHADER_BINDING_FLAG_BUFFER | VKD3D_SHADER_BINDING_FLAG_IMAGE);
    return b;
}

// The stage is the array index, so the initialisers must stand in the order of the Stage values.
// The vectors do not change afterwards, which keeps the pointer translate_shader hands to vkd3d
// valid.
const std::vector<vkd3d_shader_resource_binding>& bindings_for(Stage stage) {
    // Never destroyed: a translation ahead may still be running while the process exits.
    static const auto* const all = new std::array<std::vector<vkd3d_shader_resource_binding>, stage_count>{
        stage_bindings(stage_vs), stage_bindings(stage_ps), stage_bindings(stage_gs)};
    return (*all)[stage];
}

// Destroying the context frees all that was made from it: the parsed IR, the compiler, the
// resource lists and the source text. That is why to_glsl can return at any point without cleaning
// up, and why it must copy what it wants to keep.
struct SpvcContext {
    spvc_context ctx = nullptr;
    std::string errors;
    ~SpvcContext() {
        if (ctx) spvc_context_destroy(ctx);
    }
};

// `count` is in 32-bit words, not bytes. On false, `out` may already hold pairs, since they are
// stored before the final compile; the caller sets the result code.
bool to_glsl(const std::uint32_t* words, std::size_t count, Stage stage, Translation& out) {
    SpvcContext c;
    if (spvc_context_create(&c.ctx) != SPVC_SUCCESS) return false;
    spvc_context_set_error_callback(
        c.ctx, [](void* user, const char* message) { static_cast<std::string*>(user)->append(message); }, &c.errors);
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    // The compiler takes over `ir`, which must not be used after this.
    if (spvc_context_parse_spirv(c.ctx, words, count, &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(c.ctx, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
            SPVC_SUCCESS) {
        out.messages += c.errors;
        return false;
    }
    spvc_compiler_options options = nullptr;
    spvc_compiler_create_compiler_options(compiler, &options);
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    // With Vulkan semantics on, textures and samplers would stay separate objects, which GL's GLSL
    // does not have.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SEPARATE_SHADER_OBJECTS, SPVC_TRUE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_TRUE);
    // No y flip and no depth remapping is written into the shader: positions leave as the D3D
    // program computed them, so the context's clip origin and depth range have to follow D3D's.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FLIP_VERTEX_Y, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FIXUP_DEPTH_CONVENTION, SPVC_FALSE);
    // SV_InstanceID comes out as (instance + base) - base only with this on.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SUPPORT_NONZERO_BASE_INSTANCE, SPVC_TRUE);
    // The options take effect only here, so a new one must be set above this line and before the
    // compile.
    spvc_compiler_install_compiler_options(compiler, options);
    if (stage == stage_ps) {
        // gl_FragCoord must keep GL's origin: with the upper-left clip origin it then equals SV_Position.
        spvc_compiler_unset_execution_mode(compiler, SpvExecutionModeOriginUpperLeft);
        spvc_compiler_set_execution_mode(compiler, SpvExecutionModeOriginLowerLeft);
    }

    // Image dimensions, for binding the right kind of empty texture to an empty slot.
    std::map<spvc_variable_id, UINT> dimension_of;
    spvc_resources resources = nullptr;
    // Not fatal when it fails: the map stays empty and the pairs below get dimension 0.
    if (spvc_compiler_create_shader_resources(compiler, &resources) == SPVC_SUCCESS) {
        const spvc_reflected_resource* list = nullptr;
        std::size_t n = 0;
        spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, &list, &n);
        for (std::size_t i = 0; i < n; ++i) {
            spvc_type type = spvc_compiler_get_type_handle(compiler, list[i].base_type_id);
            const SpvDim dim = spvc_type_get_image_dimension(type);
            const bool arrayed = spvc_type_get_image_arrayed(type);
            // Cube is tested first, so a cube array gives 1, a 2D array 2 and a plain 2D texture
            // 0.
            dimension_of[list[i].id] = dim == SpvDimCube ? 1u : arrayed ? 2u : 0u;
        }
    }

    // A texel fetch names a texture without a sampler, but GLSL needs a combined one. The dummy
    // stands in for the missing half and must exist before the pairs are built; `dummy` stays 0
    // when no fetch needs it.
    spvc_variable_id dummy = 0;
    if (spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummy) != SPVC_SUCCESS ||
        spvc_compiler_build_combined_image_samplers(compiler) != SPVC_SUCCESS) {
        out.messages += c.errors;
        return false;
    }
    const spvc_combined_image_sampler* combined = nullptr;
    std::size_t combined_count = 0;
    spvc_compiler_get_combined_image_samplers(compiler, &combined, &combined_count);
    for (std::size_t k = 0; k < combined_count; ++k) {
        SamplerPair pair{};
        // Units follow the order of the pairs, not the registers: the third pair of a pixel
        // program (k = 2) gets 64 + 2 = 66.
        pair.unit = tex_base[stage] + static_cast<UINT>(k);
        pair.texture = spvc_compiler_get_decoration(compiler, combined[k].image_id, SpvDecorationBinding);
        pair.sampler = (dummy != 0 && combined[k].sampler_id == dummy)
                           ? SamplerPair::no_sampler
                           : spvc_compiler_get_decoration(compiler, combined[k].sampler_id, SpvDecorationBinding);
        auto d = dimension_of.find(combined[k].image_id);
        pair.dimension = d == dimension_of.end() ? 0 : d->second;
        // Must come before the compile, which prints this number as the sampler's binding in the
        // GLSL.
        spvc_compiler_set_decoration(compiler, combined[k].combined_id, SpvDecorationBinding, pair.unit);
        out.pairs.push_back(pair);
    }
    const char* source = nullptr;
    if (spvc_compiler_compile(compiler, &source) != SPVC_SUCCESS || !source) {
        out.messages += c.errors;
        return false;
    }
    // The text belongs to the context, which is destroyed on return, so it is copied here.
    out.glsl = source;
    return true;
}

}  // namespace

// Appends to `inputs` without clearing it; when parsing fails nothing is added.
bool read_input_signature(const void* code, std::size_t length, std::vector<SignatureElement>* inputs) {
    const vkd3d_shader_code dxbc{code, length};
    vkd3d_shader_signature signature{};
    char* messages = nullptr;
    const bool ok = vkd3d_shader_parse_input_signature(&dxbc, &signature, &messages) >= 0;
    if (ok) {
        // The element names point into the container: copy them out at once.
        for (unsigned i = 0; i < signature.element_count; ++i) {
            const auto& e = signature.elements[i];
            inputs->push_back({e.semantic_name ? e.semantic_name : "", e.semantic_index, e.register_index, e.mask,
                                  static_cast<UINT>(e.component_type), static_cast<UINT>(e.sysval_semantic)});
        }
        vkd3d_shader_free_shader_signature(&signature);
    }
    vkd3d_shader_free_messages(messages);
    return ok;
}

// Walks the chunk offset table, which starts at byte 32, up to the first code chunk. `info` is
// written only when the result is true; a container with signatures but no code gives false.
bool read_container(const void* code, std::size_t length, ContainerInfo* info) {
    const auto* p = static_cast<const std::uint8_t*>(code);
    if (!p || length < 32 || std::memcmp(p, "DXBC", 4) != 0) return false;
    const std::uint32_t total = read_u32(p + 24);
    const std::uint32_t chunks = read_u32(p + 28);
    // The sum is done in size_t: in 32 bits a chunk count of 0x40000000 times 4 would wrap to 0
    // and pass. From here on `total`, not `length`, bounds the reads.
    if (total > length || 32 + std::size_t{chunks} * 4 > total) return false;
    for (std::uint32_t i = 0; i < chunks; ++i) {
        const std::uint32_t at = read_u32(p + 32 + 4 * i);
        // 12 bytes cover the chunk's tag, its size and the version word read below.
        if (std::size_t{at} + 12 > total) return false;
        if (std::memcmp(p + at, "SHDR", 4) == 0 || std::memcmp(p + at, "SHEX", 4) == 0) {
            const std::uint32_t version = read_u32(p + at + 8);
            // A version word of 0x00010050 gives type 1 (vertex), major 5, minor 0.
            info->program_type = version >> 16;
            info->major = (version >> 4) & 0xf;
            info->minor = version & 0xf;
            return true;
        }
    }
    return false;
}

Translation translate_shader(const void* code, std::size_t length, Stage stage) {
    Translation out;
    const auto& bindings = bindings_for(stage);

    vkd3d_shader_spirv_target_info target{};
    target.type = VKD3D_SHADER_STRUCTURE_TYPE_SPIRV_TARGET_INFO;
    target.entry_point = "main";
    target.environment = VKD3D_SHADER_SPIRV_ENVIRONMENT_VULKAN_1_0;

    vkd3d_shader_interface_info interface{};
    interface.type = VKD3D_SHADER_STRUCTURE_TYPE_INTERFACE_INFO;
    // The structures form a chain, info to interface to target, by pointers to locals; all of them
    // must outlive the compile call.
    interface.next = &target;
    interface.bindings = bindings.data();
    interface.binding_count = static_cast<unsigned>(bindings.size());

    const vkd3d_shader_compile_option option{VKD3D_SHADER_COMPILE_OPTION_STRIP_DEBUG, 1};
    vkd3d_shader_compile_info info{};
    info.type = VKD3D_SHADER_STRUCTURE_TYPE_COMPILE_INFO;
    info.next = &interface;
    info.source = {code, length};
    info.source_type = VKD3D_SHADER_SOURCE_DXBC_TPF;
    info.target_type = VKD3D_SHADER_TARGET_SPIRV_BINARY;
    info.options = &option;
    info.option_count = 1;
    info.log_level = VKD3D_SHADER_LOG_INFO;
    info.source_name = "shader";

    vkd3d_shader_code spirv{};
    char* messages = nullptr;
    const int rc = vkd3d_shader_compile(&info, &spirv, &messages);
    // Kept on success too, so warnings reach the caller; to_glsl appends its own messages after
    // these.
    if (messages) out.messages = messages;
    vkd3d_shader_free_messages(messages);
    if (rc < 0) {
        out.result = rc == VKD3D_ERROR_OUT_OF_MEMORY ? E_OUTOFMEMORY : E_INVALIDARG;
        return out;
    }
    // The size is in bytes, and SPIR-V is counted in 4-byte words.
    const bool ok = to_glsl(static_cast<const std::uint32_t*>(spirv.code), spirv.size / 4, stage, out);
    // Freed before `ok` is looked at, so both outcomes release it; the GLSL is a copy by now.
    vkd3d_shader_free_shader_code(&spirv);
    if (!ok) {
        out.result = E_INVALIDARG;
        return out;
    }
    if (stage == stage_vs) read_input_signature(code, length, &out.inputs);
    return out;
}

}  // namespace velmar::gpu
