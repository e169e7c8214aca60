#pragma once
// The pipeline of a full-target quad draw: positions and texture coordinates of a mesh, one
// viewport over the whole target, depth test less.
#include "utils/images/image_meta.hpp"

#include <memory>

namespace velmar::backend {

class Device;
struct GraphicsPipeline;
struct Shader;

std::shared_ptr<GraphicsPipeline> create_simple_pipeline(Device& device, const std::shared_ptr<Shader>& shader,
                                                         const utils::ImgSize& size);

}  // namespace velmar::backend
