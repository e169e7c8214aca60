#pragma once
// An OBJ cube of half extent 1 with one red material in its MTL file.
#include <filesystem>
#include <fstream>

namespace velmar::modelIO::test {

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
usemtl Red
f 1 2 3 4
f 5 8 7 6
f 1 5 6 2
f 2 6 7 3
f 3 7 8 4
f 5 1 4 8
)";

constexpr const char* cube_mtl = R"(newmtl Red
Ka 0.2 0.2 0.2
Kd 0.8 0.1 0.1
d 0.5
Ns 10
)";

// cube.obj and cube.mtl in `folder`; returns the OBJ's path.
inline std::filesystem::path write_cube_model(const std::filesystem::path& folder) {
    std::ofstream(folder / "cube.obj", std::ios::binary) << cube_obj;
    std::ofstream(folder / "cube.mtl", std::ios::binary) << cube_mtl;
    return folder / "cube.obj";
}

}  // namespace velmar::modelIO::test
