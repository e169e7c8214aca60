/*
 * Translates Direct3D 11 state enums into the OpenGL values that drawing and sampler state take.
 * Each function is a pure switch that cannot fail: a value without a case of its own gets the
 * default, which also serves one ordinary Direct3D value.
 */
#pragma once
// Direct3D state values in GL terms.
#include "platform/gpu/formats.hpp"

namespace velmar::gpu {

// D3D11_COMPARISON_ALWAYS takes the default, and so does a zeroed field, so an unset comparison
// passes everything.
inline GLenum gl_compare(D3D11_COMPARISON_FUNC f) {
    switch (f) {
    case D3D11_COMPARISON_NEVER: return GL_NEVER;
    case D3D11_COMPARISON_LESS: return GL_LESS;
    case D3D11_COMPARISON_EQUAL: return GL_EQUAL;
    case D3D11_COMPARISON_LESS_EQUAL: return GL_LEQUAL;
    case D3D11_COMPARISON_GREATER: return GL_GREATER;
    case D3D11_COMPARISON_NOT_EQUAL: return GL_NOTEQUAL;
    case D3D11_COMPARISON_GREATER_EQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// The names cross over: Direct3D's plain INCR and DECR wrap, while OpenGL's clamp. With 8 stencil
// bits at 255, INCR_SAT stays at 255 and INCR goes to 0. KEEP is the default.
inline GLenum gl_stencil_op(D3D11_STENCIL_OP op) {
    switch (op) {
    case D3D11_STENCIL_OP_ZERO: return GL_ZERO;
    case D3D11_STENCIL_OP_REPLACE: return GL_REPLACE;
    case D3D11_STENCIL_OP_INCR_SAT: return GL_INCR;
    case D3D11_STENCIL_OP_DECR_SAT: return GL_DECR;
    case D3D11_STENCIL_OP_INVERT: return GL_INVERT;
    case D3D11_STENCIL_OP_INCR: return GL_INCR_WRAP;
    case D3D11_STENCIL_OP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

inline GLenum gl_blend(D3D11_BLEND b) {
    switch (b) {
    case D3D11_BLEND_ZERO: return GL_ZERO;
    case D3D11_BLEND_ONE: return GL_ONE;
    case D3D11_BLEND_SRC_COLOR: return GL_SRC_COLOR;
    case D3D11_BLEND_INV_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3D11_BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3D11_BLEND_DEST_ALPHA: return GL_DST_ALPHA;
    case D3D11_BLEND_INV_DEST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3D11_BLEND_DEST_COLOR: return GL_DST_COLOR;
    case D3D11_BLEND_INV_DEST_COLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3D11_BLEND_SRC_ALPHA_SAT: return GL_SRC_ALPHA_SATURATE;
    // The constant is context state in OpenGL, so the blend factor must be set separately. Used in
    // an alpha equation, GL_CONSTANT_COLOR supplies the constant's alpha.
    case D3D11_BLEND_BLEND_FACTOR: return GL_CONSTANT_COLOR;
    case D3D11_BLEND_INV_BLEND_FACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

// Order matters for the subtractions: with weighted source 0.75 and destination 0.25,
// GL_FUNC_SUBTRACT gives 0.5 and the reverse gives -0.5. MIN and MAX ignore the blend factors. ADD
// is the default.
inline GLenum gl_blend_op(D3D11_BLEND_OP op) {
    switch (op) {
    case D3D11_BLEND_OP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3D11_BLEND_OP_REV_SUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3D11_BLEND_OP_MIN: return GL_MIN;
    case D3D11_BLEND_OP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// At coordinate 1.25, WRAP samples 0.25 and MIRROR 0.75, while CLAMP, the default, stays at the
// edge. BORDER also needs the border colour set on the sampler.
inline GLenum gl_address(D3D11_TEXTURE_ADDRESS_MODE m) {
    switch (m) {
    case D3D11_TEXTURE_ADDRESS_WRAP: return GL_REPEAT;
    case D3D11_TEXTURE_ADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3D11_TEXTURE_ADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_CLAMP_TO_EDGE;
    }
}

// Triangle lists take the default, as does an undefined topology.
inline GLenum gl_topology(D3D11_PRIMITIVE_TOPOLOGY t) {
    switch (t) {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST: return GL_POINTS;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST: return GL_LINES;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP: return GL_LINE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLES;
    }
}

}  // namespace velmar::gpu
