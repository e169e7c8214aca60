#pragma once
// The GPU side of the editor layer: font atlas texture and sampler, the two descriptor sets, the
// draw-list meshes, and the pass recorded for the latest frame.
#include "ui/layer/draw_data_renderer.hpp"
#include "utils/images/image.hpp"
#include "utils/images/image_meta.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>

namespace velmar::backend {
class Device;
class IRenderPassSystem;
class IRenderPass;
struct GraphicsPipeline;
struct Sampler;
struct Texture;
}  // namespace velmar::backend

namespace velmar::imgui {

// Dear ImGui's renderer user data.
struct BackendImpl {
    explicit BackendImpl(backend::Device& device);

    std::atomic<std::uint8_t> ready{1};
    backend::Device* device;
    DeviceDrawListMeshes meshes;
    std::shared_ptr<backend::Texture> font_texture;
    std::shared_ptr<backend::Sampler> font_sampler;
};

struct FilterExec {
    using PipelineForSize = std::function<std::shared_ptr<backend::GraphicsPipeline>(const utils::ImgSize&)>;

    // Sets the renderer up in the current Dear ImGui context and uploads the font atlas.
    FilterExec(PipelineForSize pipeline_for_size, backend::Device& device);
    ~FilterExec();
    FilterExec(const FilterExec&) = delete;
    FilterExec& operator=(const FilterExec&) = delete;

    PipelineForSize pipeline_for_size;
    backend::Device* device;
    std::shared_ptr<backend::IRenderPassSystem> pass_system;
    std::shared_ptr<TextureBinder> binder;
    std::shared_ptr<backend::Texture> font_texture;
    std::shared_ptr<backend::Sampler> font_sampler;
    std::shared_ptr<BackendImpl> backend;
    std::shared_ptr<backend::IRenderPass> pass;

private:
    void write_font_files(utils::Image atlas, std::unique_ptr<utils::Image> read_back);
    // "Font_img.png" and "Font_img_2.png", written on a thread of their own; last, so that the
    // destructor waits for them before anything else goes.
    std::future<void> font_files;
};

}  // namespace velmar::imgui
