/*
 * Reads a model from a file or from memory under an allocation bound, then decides whether it may
 * be used. Both entry points run the library's reader first and pass the result to check, which
 * either leaves the model in place or sets a refusal text and frees the scene. The scene belongs
 * to the reader held in the same object, so the model pointer is valid only as long as that object
 * lives.
 */
#include "model_io/import/model_read.hpp"

#include "model_io/import/scene_check.hpp"
#include "model_io/import/scene_importer.hpp"
#include "utils/memory/allocations.hpp"
#include "utils/process/heap_settings.hpp"

#include <fmt/format.h>

#include <string_view>

namespace velmar::modelIO {

namespace {

// The library's reason, in words a user can act on where it has none of its own.
std::string read_failure(const Assimp::Importer& reader, std::string_view fallback) {
    const char* error = reader.GetErrorString();
    const std::string text = (error && *error) ? std::string(error) : std::string(fallback);
    if (text.rfind("No suitable reader found", 0) == 0) return "Format Not Supported: " + text;
    return text;
}

}  // namespace

std::unique_ptr<ModelRead> ModelRead::from_file(const std::string& path, const ModelBounds& bounds) {
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<ModelRead> read(new ModelRead);
    std::size_t refused = 0;
    {
        utils::AllocationBound bound(bounds.allocation_bytes);
        read->model_ = read->reader_.ReadFile(path, import_flags);
        // The refused size is read while the bound still exists; the bound ends with this block,
        // before any checks run.
        refused = bound.refused();
    }
    read->check(bounds, refused);
    return read;
}

std::unique_ptr<ModelRead> ModelRead::from_memory(gsl::span<const std::uint8_t> data, const std::string& hint,
                                                  const ModelBounds& bounds) {
    std::unique_ptr<ModelRead> read(new ModelRead);
    std::size_t refused = 0;
    {
        utils::AllocationBound bound(bounds.allocation_bytes);
        read->model_ = read->reader_.ReadFileFromMemory(data.data(), data.size(), import_flags, hint.c_str());
        refused = bound.refused();
    }
    read->check(bounds, refused);
    return read;
}

ModelRead::~ModelRead() {
    // The scene is freed by hand because the reader, as a member, would be destroyed only after
    // this body, too late for its memory to be handed back below.
    reader_.FreeScene();
    model_ = nullptr;
    // By now the objects made from the model hold their own copies on the device; what the
    // library and the import made along the way is free.
    utils::return_freed_memory();
}

void ModelRead::check(const ModelBounds& bounds, std::size_t refused_allocation) {
    // A refused allocation is tested first, so that the user sees the size as the reason and not
    // whatever the failed read left behind.
    if (refused_allocation > 0) {
        refusal_ = fmt::format("Model Too Large: Asks For {} Bytes At Once, Over The Bound Of {} Bytes",
                               refused_allocation, bounds.allocation_bytes);
    } else if (auto cause = check_scene(model_); !cause.empty()) {
        // With a scene present the check's own cause is reported; without one the library's error
        // text is, with the cause as fallback.
        refusal_ = model_ ? cause : read_failure(reader_, cause);
    } else {
        // 64-bit sums, as the 32-bit counts of several meshes could wrap. A total equal to the
        // bound still passes.
        std::uint64_t vertices = 0, faces = 0;
        for (unsigned m = 0; m < model_->mNumMeshes; ++m) {
            vertices += model_->mMeshes[m]->mNumVertices;
            faces += model_->mMeshes[m]->mNumFaces;
        }
        if (vertices > bounds.vertices) {
            refusal_ = fmt::format("Model Too Large: {} Vertices, Over The Bound Of {}", vertices, bounds.vertices);
        } else if (faces > bounds.faces) {
            refusal_ = fmt::format("Model Too Large: {} Faces, Over The Bound Of {}", faces, bounds.faces);
        }
    }
    if (!refusal_.empty()) {
        // The pointer is cleared along with the scene it points into, so a refused read never
        // exposes a freed model.
        model_ = nullptr;
        reader_.FreeScene();
    }
}

}  // namespace velmar::modelIO
