#pragma once
// The catalogue's shader entries, kept after start-up and found by name.
#include "backend/wrappers/shader_catalogue.hpp"

#include <string_view>
#include <vector>

namespace velmar::backend {

class ShaderResources {
public:
    explicit ShaderResources(const shader_loader::IShaderLoader& loader);

    // The first entry of exactly that name; throws std::runtime_error "Shader {} Not present"
    // (logged) otherwise.
    shader_loader::ShaderEntry find_shader(std::string_view name) const;
    const std::vector<shader_loader::ShaderEntry>& shaders() const { return shaders_; }

private:
    std::vector<shader_loader::ShaderEntry> shaders_;
};

}  // namespace velmar::backend
