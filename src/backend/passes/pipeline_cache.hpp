#pragma once
// Graphics pipelines by shader name and target size: made on first use, the last three sizes of
// each shader kept (replaced round-robin in creation order).
#include "backend/resources/graphics_pipeline_desc.hpp"
#include "utils/images/image_meta.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace velmar::backend {

class Device;
class ShaderResources;

class PipelineResources {
public:
    // The device must be a DeviceDX11 (std::bad_cast otherwise) and outlive this.
    PipelineResources(Device& device, std::shared_ptr<ShaderResources> shaders);

    // Logs "Creating Pipeline {}" on a miss of a shader already cached.
    std::shared_ptr<GraphicsPipeline> get_pipeline(std::string_view name, const utils::ImgSize& size);
    // A new pipeline; the cache is not touched.
    std::shared_ptr<GraphicsPipeline> create_pipeline(std::string_view name, const utils::ImgSize& size);

    const std::shared_ptr<ShaderResources>& shaders() const { return shaders_; }

private:
    struct Slot {
        std::shared_ptr<GraphicsPipeline> pipeline;
        utils::ImgSize size;
    };
    struct PipelineSlots {
        std::array<Slot, 3> slots;
        std::uint32_t next = 0;
    };

    Device& device_;
    std::shared_ptr<ShaderResources> shaders_;
    std::map<std::string, PipelineSlots, std::less<>> cache_;
};

}  // namespace velmar::backend
