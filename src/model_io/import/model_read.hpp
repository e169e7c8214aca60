#pragma once
// A model read by the import library and checked, ready to become game objects. Reading touches no
// scene, so it may run on any thread; the objects are made where the scene is used.
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gsl/span>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace velmar::modelIO {

// What one model may make: more is refused, so that a file cannot make the editor exhaust the
// machine's memory.
struct ModelBounds {
    // Over all meshes.
    std::uint64_t vertices = 1u << 24;
    std::uint64_t faces = 1u << 24;
    // Any single allocation while the library reads the file.
    std::size_t allocation_bytes = std::size_t{1} << 30;
};

class ModelRead {
public:
    static std::unique_ptr<ModelRead> from_file(const std::string& path, const ModelBounds& bounds = {});
    static std::unique_ptr<ModelRead> from_memory(gsl::span<const std::uint8_t> data, const std::string& hint,
                                                  const ModelBounds& bounds = {});

    // Frees the model and hands the heap's free pages back: reading a large model leaves hundreds
    // of MiB freed that the process's heap settings would otherwise keep resident.
    ~ModelRead();

    // Null when refused.
    const aiScene* model() const { return model_; }
    // Why the model was refused; empty when it was read.
    const std::string& refusal() const { return refusal_; }

private:
    ModelRead() = default;
    void check(const ModelBounds& bounds, std::size_t refused_allocation);

    Assimp::Importer reader_;
    const aiScene* model_ = nullptr;
    std::string refusal_;
};

}  // namespace velmar::modelIO
