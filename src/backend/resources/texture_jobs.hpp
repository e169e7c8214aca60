#pragma once
// Texture uploads and read-backs packaged for a deferred recording: prepared and recorded while
// the recording is open, finished after its command list has executed.
#include "backend/core/async_scheduler.hpp"
#include "backend/core/resource_tank.hpp"
#include "backend/core/texture_types.hpp"
#include "platform/gpu/d3d11.hpp"
#include "utils/images/image.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace velmar::backend {

struct DevGroup;
class TextureManager;

// A vector: a recording that queues nothing (most do) costs no allocation.
using ReallocationQueue = std::vector<std::function<void()>>;

namespace tex_utils {

// The preparation of a deferred upload of `image` into texture `id`: a texture of another size is
// re-created here, before anything is recorded against it, so the recorded updates address the
// new storage.
void update_texture_job(TextureManager& textures, std::uint32_t id, const utils::Image& image);

// One image per array slice of `level` of a stage that a recording filled, mapped on the device's
// immediate context: the caller holds the device mutex.
std::vector<utils::Image> read_texture_job(const gpu::ComPtr<gpu::ID3D11Texture2D>& stage, gpu::ID3D11Device* device,
                                           std::uint32_t level);

}  // namespace tex_utils

// Uploads one image (2D) or six faces (cube map) into texture `id`.
class AsyncTextureUpdater final : public IAsyncScheduler {
public:
    AsyncTextureUpdater(ReallocationQueue* reallocations, ResourceTank* tank, DevGroup& group, TextureManager& textures,
                        std::uint32_t id, const utils::Image* images, texture::target_type target);

    // Runs tex_utils::update_texture_job; a cube map's faces are staged here too.
    void prepare();
    void run(gpu::ID3D11DeviceContext* deferred) override;

private:
    ReallocationQueue* reallocations_;
    ResourceTank* tank_;
    DevGroup& group_;
    TextureManager& textures_;
    std::uint32_t id_;
    const utils::Image* images_;
    std::uint32_t faces_;
    texture::target_type target_;
    std::uint32_t staged_ = 0;
};

// Reads mip level `level` of every array slice of texture `id`.
class AsyncTextureRead final : public IAsyncScheduler {
public:
    AsyncTextureRead(ReallocationQueue* reallocations, ResourceTank* tank, DevGroup& group, TextureManager& textures,
                     std::uint32_t id, std::uint32_t level);

    void prepare();
    // std::out_of_range "invalid vector subscript" for a level the texture does not have or a
    // record that is gone.
    void run(gpu::ID3D11DeviceContext* deferred) override;
    // After the recorded work has executed; takes the device mutex to map the stage, so it must
    // be called without it.
    std::vector<utils::Image> read_back();

private:
    ReallocationQueue* reallocations_;
    ResourceTank* tank_;
    DevGroup& group_;
    TextureManager& textures_;
    std::uint32_t id_;
    std::uint32_t level_;
    std::uint32_t staged_ = 0;
};

}  // namespace velmar::backend
