#pragma once
// The context a pipe gives each filter it takes in.
#include "backend/system/filter.hpp"

#include <functional>
#include <memory>

namespace velmar::backend {

class PipelineResources;
class ShaderResources;

// Makes a new, empty triangle mesh handle.
using MeshFactory = std::function<std::shared_ptr<MeshWrapper>()>;

class PipeFilterCommon final : public IFilterCommon {
public:
    // Makes the unit plane and the unit box through the factory. `shaders` may be empty.
    PipeFilterCommon(MeshFactory factory, Device& device, std::shared_ptr<ShaderResources> shaders,
                     std::shared_ptr<PipelineResources> pipelines);

    std::shared_ptr<MeshWrapper> plane_mesh() override { return plane; }
    std::shared_ptr<MeshWrapper> cube_mesh() override { return cube; }
    const Device& device() const override { return *device_; }
    Device& device() override { return *device_; }
    std::shared_ptr<Shader> shader(std::string_view name) override;
    std::shared_ptr<GraphicsPipeline> pipeline(std::string_view name, const utils::ImgSize& size) override;

private:
    MeshFactory factory;
    Device* device_;
    std::shared_ptr<MeshWrapper> plane;
    std::shared_ptr<MeshWrapper> cube;
    std::shared_ptr<ShaderResources> shaders;
    std::shared_ptr<PipelineResources> pipelines;
};

}  // namespace velmar::backend
