#include <gtest/gtest.h>

#include <cstddef>  // vkd3d_shader.h uses size_t without including it
#include <vkd3d_shader.h>
#include <spirv_cross_c.h>

#include <string>
#include <vector>

#include "backend/embedded/embedded_shaders.hpp"

namespace velmar::backend {
namespace {

// DXBC -> SPIR-V (vkd3d) -> GLSL 450 (SPIRV-Cross): the arithmetic each program performs, as
// an independent decoder reads its tokens.
std::string to_glsl(const std::string& dxbc) {
    vkd3d_shader_compile_info info{};
    info.type = VKD3D_SHADER_STRUCTURE_TYPE_COMPILE_INFO;
    info.source.code = dxbc.data();
    info.source.size = dxbc.size();
    info.source_type = VKD3D_SHADER_SOURCE_DXBC_TPF;
    info.target_type = VKD3D_SHADER_TARGET_SPIRV_BINARY;
    info.log_level = VKD3D_SHADER_LOG_INFO;
    vkd3d_shader_code spirv{};
    char* messages = nullptr;
    const int rc = vkd3d_shader_compile(&info, &spirv, &messages);
    const std::string log = messages ? messages : "";
    vkd3d_shader_free_messages(messages);
    if (rc < 0) return "vkd3d failed: " + std::to_string(rc) + " " + log;

    std::string glsl;
    spvc_context ctx = nullptr;
    spvc_context_create(&ctx);
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    spvc_compiler_options options = nullptr;
    const char* source = nullptr;
    spvc_variable_id dummy = 0;
    if (spvc_context_parse_spirv(ctx, static_cast<const SpvId*>(spirv.code), spirv.size / 4, &ir) == SPVC_SUCCESS &&
        spvc_context_create_compiler(ctx, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) ==
            SPVC_SUCCESS &&
        spvc_compiler_create_compiler_options(compiler, &options) == SPVC_SUCCESS) {
        spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
        spvc_compiler_install_compiler_options(compiler, options);
        spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummy);
        spvc_compiler_build_combined_image_samplers(compiler);
        if (spvc_compiler_compile(compiler, &source) == SPVC_SUCCESS) glsl = source;
    }
    spvc_context_destroy(ctx);
    vkd3d_shader_free_shader_code(&spirv);
    return glsl;
}

struct TranslationCase {
    const char* name;
    std::string (*get)();
    std::vector<const char*> lines;
};

const std::vector<const char*> kRowMajorTransform = {
    "layout(location = 0) in vec3 v0;",
    "layout(location = 1) in vec2 v1;",
    "layout(location = 0) out vec2 o0;",
    "o0 = v1;",
    "vec4 r0 = v0.yyyy * cb0_0._m0[1u];",
    "r0 = fma(v0.xxxx, cb0_0._m0[0u], r0);",
    "r0 = fma(v0.zzzz, cb0_0._m0[2u], r0);",
    "gl_Position = r0 + cb0_0._m0[3u];",
};

TEST(EmbeddedTranslation, ProgramsComputeTheirStatedArithmetic) {
    const TranslationCase cases[] = {
        {"draw_vs5", embedded_draw_vs5, kRowMajorTransform},
        {"pick_vs5", embedded_pick_vs5, kRowMajorTransform},
        {"pick_vs4", embedded_pick_vs4, kRowMajorTransform},
        {"quad_vs4",
         embedded_quad_vs4,
         {"layout(location = 0) in vec4 v0;", "layout(location = 1) out vec2 o1;",
          "gl_Position.x = dot(v0, cb0_0._m0[0u]);", "gl_Position.y = dot(v0, cb0_0._m0[1u]);",
          "gl_Position.z = dot(v0, cb0_0._m0[2u]);", "gl_Position.w = dot(v0, cb0_0._m0[3u]);", "o1 = v1;"}},
        {"draw_ps5", embedded_draw_ps5, {"layout(location = 0) out vec4 o0;", "o0 = cb0_0._m0[0u];"}},
        {"pick_ps5", embedded_pick_ps5, {"layout(location = 0) out vec4 o0;", "o0 = cb0_0._m0[0u];"}},
        {"quad_ps4",
         embedded_quad_ps4,
         {"layout(location = 1) in vec2 v1;", "o0 = texture(", ", v1.xyxx.xy);"}},
        {"depth_copy_ps4",
         embedded_depth_copy_ps4,
         {"layout(location = 1) in vec2 v1;", "o0 = vec4(0.0);", "vec4 r0 = texture(", "gl_FragDepth = r0.x;"}},
        {"pick_ps4",
         embedded_pick_ps4,
         {"layout(location = 0) in vec2 v0;",
          "notEqual(ivec2(0), floatBitsToInt(cb5_0_1._m0[0u].xy))",
          "r0.x = uintBitsToFloat(floatBitsToUint(r0.y) & floatBitsToUint(r0.x));",
          "r0 = r1 * cb0_0._m0[0u];",
          "if (floatBitsToUint(cb5_0_1._m0[0u].x) != 0u)",
          "r0 = mix(vec4(0.0, 0.0, 0.0, 1.0), cb0_0._m0[0u], notEqual(floatBitsToUint(cb5_0_1._m0[0u].yyyy), uvec4(0u)));",
          "(r0.w < 0.0500000007450580596923828125)",
          "discard;",
          "o0 = r0;"}},
    };
    for (const auto& c : cases) {
        const std::string glsl = to_glsl(c.get());
        for (const char* line : c.lines) EXPECT_NE(glsl.find(line), std::string::npos) << c.name << ": " << line << "\n" << glsl;
    }
}

TEST(EmbeddedTranslation, FlatColourProgramReadsNoInputAndCopyProgramsNoPosition) {
    // Declared in the signature, not in the code: the translator makes no variable for them.
    EXPECT_EQ(to_glsl(embedded_draw_ps5()).find(" in vec2"), std::string::npos);
    EXPECT_EQ(to_glsl(embedded_quad_ps4()).find("gl_FragCoord"), std::string::npos);
    EXPECT_EQ(to_glsl(embedded_depth_copy_ps4()).find("gl_FragCoord"), std::string::npos);
}

}  // namespace
}  // namespace velmar::backend
