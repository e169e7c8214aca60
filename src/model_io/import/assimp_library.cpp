// Assimp is opened on the first model read, not at start. Its C++ functions are named as the
// compiler names them: Assimp::Importer's constructor, destructor, ReadFile, ReadFileFromMemory,
// FreeScene and GetErrorString, and aiMaterial::GetName.
#include "platform/lazy/lazy_libraries.hpp"

namespace {

constexpr velmar::lazy::Function assimp_functions[] = {
#define VELMAR_ASSIMP_FUNCTION(name) {0, #name},
#include "model_io/import/assimp_functions.def"
#undef VELMAR_ASSIMP_FUNCTION
};

}  // namespace

// Debian 12's Assimp 5.
VELMAR_LAZY_LIBRARIES(assimp, "Assimp", "libassimp.so.5")
