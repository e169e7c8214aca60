#pragma once
// Whether a model read by the import library can be walked safely.
#include <assimp/scene.h>

#include <string>

namespace velmar::modelIO {

// Empty when the scene is usable; otherwise why not.
std::string check_scene(const aiScene* scene);

}  // namespace velmar::modelIO
