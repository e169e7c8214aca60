#pragma once
// The device's registry of GPU programs made from compiled byte code.
#include "platform/gpu/d3d11.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace velmar::backend {

// Byte code per stage; an empty string leaves the stage out.
struct ShaderDesc {
    std::string vertex;
    std::string pixel;
    std::string geometry;
};

struct Shader {
    std::int32_t id = 0;
};

struct ShaderObjects {
    gpu::ComPtr<gpu::ID3D11VertexShader> vertex;
    gpu::ComPtr<gpu::ID3D11PixelShader> pixel;
    gpu::ComPtr<gpu::ID3D11GeometryShader> geometry;
    gpu::ComPtr<gpu::ID3D11HullShader> hull;
    gpu::ComPtr<gpu::IUnknown> reserved;
};

// Lookups take a shared lock; creation and removal an exclusive one.
class ShaderManager {
public:
    explicit ShaderManager(gpu::ID3D11Device* device);
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    // Ids start at 1. A stage that cannot be created is logged and gives an empty pointer,
    // using up no id. The name serves the log lines only.
    std::shared_ptr<Shader> create_shader(std::string_view name, const ShaderDesc& desc);

    // Throw std::runtime_error (logged) for an id without entries.
    ShaderObjects shader_objects(std::int32_t id) const;
    std::string vertex_code(std::int32_t id) const;

    bool contains(std::int32_t id) const;

private:
    void remove(std::int32_t id) noexcept;

    gpu::ID3D11Device* device_;
    std::int32_t count_ = 1;
    std::map<std::int32_t, std::weak_ptr<Shader>> records_;
    std::map<std::int32_t, ShaderObjects> objects_;
    std::map<std::int32_t, std::string> vertex_code_;
    mutable std::shared_mutex mutex_;
};

}  // namespace velmar::backend
