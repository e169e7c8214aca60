#pragma once
// The render system's way to a pipeline: a shader name and a target size.
#include "utils/images/image_meta.hpp"

#include <functional>
#include <memory>
#include <string_view>

namespace velmar::backend {

struct GraphicsPipeline;

using PipelineLookup = std::function<std::shared_ptr<GraphicsPipeline>(std::string_view, const utils::ImgSize&)>;

}  // namespace velmar::backend
