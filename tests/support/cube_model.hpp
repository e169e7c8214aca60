#pragma once
// An OBJ cube of half extent 1, faces wound counter-clockwise seen from outside (generated normals
// point outwards), with one material "Paint" from its MTL file: red by default.
#include <filesystem>
#include <fstream>
#include <string_view>

namespace velmar::test {

constexpr const char* cube_obj = R"(mtllib cube.mtl
o Cube
v -1 -1 -1
v 1 -1 -1
v 1 1 -1
v -1 1 -1
v -1 -1 1
v 1 -1 1
v 1 1 1
v -1 1 1
usemtl Paint
f 4 3 2 1
f 6 7 8 5
f 2 6 5 1
f 3 7 6 2
f 4 8 7 3
f 8 4 1 5
)";

constexpr const char* red_cube_mtl = R"(newmtl Paint
Ka 0.2 0.2 0.2
Kd 0.8 0.1 0.1
d 0.5
Ns 10
)";

// cube.obj and cube.mtl (`mtl`, which defines "Paint") in `folder`; returns the OBJ's path.
inline std::filesystem::path write_cube_model(const std::filesystem::path& folder,
                                              std::string_view mtl = red_cube_mtl) {
    std::ofstream(folder / "cube.obj", std::ios::binary) << cube_obj;
    std::ofstream(folder / "cube.mtl", std::ios::binary) << mtl;
    return folder / "cube.obj";
}

}  // namespace velmar::test
