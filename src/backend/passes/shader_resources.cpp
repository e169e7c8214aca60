/*
 * Takes the loader's shader list once, at construction, and answers lookups by scanning it in
 * order, so the loader is not needed afterwards.
 */
#include "backend/passes/shader_resources.hpp"

#include "backend/core/backend_logger.hpp"

#include <fmt/format.h>

#include <stdexcept>

namespace velmar::backend {

ShaderResources::ShaderResources(const shader_loader::IShaderLoader& loader) : shaders_(loader.list_shaders()) {
    backend_logger()->info("Shaders Loaded in Shader Resources");
}

// Returns the entry by value, so the result does not depend on this object's lifetime.
shader_loader::ShaderEntry ShaderResources::find_shader(std::string_view name) const {
    for (const auto& entry : shaders_)
        if (entry.name == name) return entry;
    const std::string message = fmt::format("Shader {} Not present", name);
    backend_logger()->error(message);
    throw std::runtime_error(message);
}

}  // namespace velmar::backend
