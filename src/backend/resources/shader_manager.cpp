/*
 * Creates the shader stages of a program from bytecode and registers them under one id, together
 * with the vertex bytecode that input layouts are built from. The returned handle owns the
 * registration: its deleter calls remove() and then frees the record, so the manager must outlive
 * the handles. Failed creations are logged and give an empty handle, while lookups of an unknown
 * id are reported and throw.
 */
#include "backend/resources/shader_manager.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/core/repeated_errors.hpp"

#include <fmt/format.h>

#include <mutex>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

// Logs the failed stage and its result text; true when the stage was created or absent.
bool stage_created(HRESULT hr, std::string_view name, const char* stage_message) {
    if (SUCCEEDED(hr)) return true;
    auto log = device_logger();
    log->error("{} {}", name, stage_message);
    log->error("Error Message : {}", hresult_message(hr));
    return false;
}

}  // namespace

ShaderManager::ShaderManager(ID3D11Device* device) : device_(device) {}

// The first stage that fails ends the creation: the stages already made are released with
// `objects`, no id is used, and the caller has to test the result for null.
std::shared_ptr<Shader> ShaderManager::create_shader(std::string_view name, const ShaderDesc& desc) {
    ShaderObjects objects;
    // Empty bytecode means the program lacks this stage. The test short-circuits, the device is
    // not called, and the object stays empty.
    if (!desc.vertex.empty() &&
        !stage_created(device_->CreateVertexShader(desc.vertex.data(), desc.vertex.size(), nullptr,
                                                   objects.vertex.put()),
                       name, "Vertex Shader Compilation Failed"))
        return {};
    if (!desc.pixel.empty() &&
        !stage_created(device_->CreatePixelShader(desc.pixel.data(), desc.pixel.size(), nullptr, objects.pixel.put()),
                       name, "Pixel Shader Compilation Failed"))
        return {};
    if (!desc.geometry.empty() &&
        !stage_created(device_->CreateGeometryShader(desc.geometry.data(), desc.geometry.size(), nullptr,
                                                     objects.geometry.put()),
                       name, "Geometry Shader Compilation Failed"))
        return {};

    std::int32_t id = 0;
    // Declared outside the locked block because its deleter takes the same mutex. If an insertion
    // throws, the lock is gone before the record is destroyed.
    std::shared_ptr<Shader> record;
    {
        std::unique_lock lock(mutex_);
        id = count_++;
        record = std::shared_ptr<Shader>(new Shader{id}, [this](Shader* shader) {
            remove(shader->id);
            delete shader;
        });
        // The maps are filled under one lock, so a reader finds a program either whole or not at
        // all.
        objects_.try_emplace(id, std::move(objects));
        // Stored even when empty, so vertex_code() returns an empty string for a program without a
        // vertex stage and throws only for an unknown id.
        vertex_code_.try_emplace(id, desc.vertex);
        records_.try_emplace(id, record);
    }
    device_logger()->debug("New Shader Add {}", id);
    return record;
}

// Returns a copy with its own references, which stays usable if the program is removed meanwhile.
// An unknown id throws std::runtime_error, not the std::out_of_range of the pipeline and sampler
// lookups.
ShaderObjects ShaderManager::shader_objects(std::int32_t id) const {
    std::shared_lock lock(mutex_);
    const auto found = objects_.find(id);
    if (found == objects_.end()) {
        const char* what = "invalid map<K, T> key";
        device_errors().error("Shader Objects", fmt::format("Get Shader Exception {}", what));
        throw std::runtime_error(what);
    }
    return found->second;
}

std::string ShaderManager::vertex_code(std::int32_t id) const {
    std::shared_lock lock(mutex_);
    const auto found = vertex_code_.find(id);
    if (found == vertex_code_.end()) {
        // Asked again every frame by whatever draws with the missing program.
        device_errors().error("Shader Input Byte", fmt::format("Get Shader Input Byte {}", "invalid map<K, T> key"));
        // The exception text differs from the logged one, which names the map key as the cause.
        throw std::runtime_error("Get Shader Input Byte Exception");
    }
    return found->second;
}

bool ShaderManager::contains(std::int32_t id) const {
    std::shared_lock lock(mutex_);
    return objects_.count(id) != 0;
}

void ShaderManager::remove(std::int32_t id) noexcept {
    ShaderObjects released;  // released after the lock
    std::unique_lock lock(mutex_);
    // Moving the objects out before the erase leaves only empty pointers to destroy under the
    // lock.
    if (auto found = objects_.find(id); found != objects_.end()) {
        released = std::move(found->second);
        objects_.erase(found);
    }
    // Erasing by key does nothing when the id is absent, so this also works after a creation that
    // stopped between the insertions.
    records_.erase(id);
    vertex_code_.erase(id);
}

}  // namespace velmar::backend
