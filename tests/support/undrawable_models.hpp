#pragma once
// Model files whose meshes the triangle-list passes cannot draw as they come.
#include <filesystem>

namespace velmar::test {

// Debian's assimp-testmodels: a cube drawn with lines only.
inline const std::filesystem::path debian_line_model = "/usr/share/assimp/models/OBJ/testline.obj";

// A square drawn with lines only.
inline constexpr const char* line_obj = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nl 1 2 3 4 1\n";

// A quad whose normal array holds three entries for four positions, and a point primitive.
inline constexpr const char* mismatched_gltf =
    R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],"nodes":[{"name":"Mismatched","mesh":0},)"
    R"({"name":"Dots","mesh":1}],"meshes":[{"name":"Quad","primitives":[{"attributes":{"POSITION":0,"NORMAL":1},)"
    R"("indices":2}]},{"name":"Points","primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"mode":0}]}],)"
    R"("buffers":[{"byteLength":96,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAA)"
    R"(AACAPwAAgD8AAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAABAAIAAAACAAMA"}],)"
    R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":36},)"
    R"({"buffer":0,"byteOffset":84,"byteLength":12}],"accessors":[{"bufferView":0,"componentType":5126,"count":4,)"
    R"("type":"VEC3","min":[0,0,0],"max":[1,1,0]},{"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},)"
    R"({"bufferView":2,"componentType":5123,"count":6,"type":"SCALAR"}]})";

}  // namespace velmar::test
