#pragma once
// The mesh record handed out by shared ownership, and the names of the vertex attributes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace velmar::backend {

struct Mesh {
    enum draw_mode_std : std::uint32_t {
        Lines = 1,
        Triangles = 4,
    };
    struct Patch {
        std::uint32_t value = 0;
    };
    using DrawMode = std::variant<draw_mode_std, Patch>;

    std::int32_t id = 0;
    DrawMode draw_mode = Triangles;
    std::string name;
};

// The attribute index under which a vertex stream is stored; any other u32 may hold one too.
enum MeshAttribute : std::uint32_t {
    Vertices = 0,
    Colors = 1,
    Normals = 2,
    TexCoords = 3,
    Tangents = 4,
    BiTangents = 5,
};

// Scalar type of a stream: 0 32-bit float, 1 32-bit unsigned.
using ScalarKind = std::int32_t;
inline constexpr ScalarKind scalar_float = 0;
inline constexpr ScalarKind scalar_uint = 1;

// Components per element of a stream (0 for a zero scalar size).
inline std::size_t component_count(std::size_t scalar_size, std::size_t element_size) {
    return scalar_size == 0 ? 0 : element_size / scalar_size;
}

// Calls op.template operator()<T, N>() for the scalar kind and 2, 3 or 4 components; nothing for
// other shapes.
template <class Op>
void dispatch_stream_type(ScalarKind kind, std::size_t n, Op&& op) {
    if (kind == scalar_float) {
        if (n == 2) op.template operator()<float, 2>();
        if (n == 3) op.template operator()<float, 3>();
        if (n == 4) op.template operator()<float, 4>();
    } else if (kind == scalar_uint) {
        if (n == 2) op.template operator()<std::uint32_t, 2>();
        if (n == 3) op.template operator()<std::uint32_t, 3>();
        if (n == 4) op.template operator()<std::uint32_t, 4>();
    }
}

}  // namespace velmar::backend
