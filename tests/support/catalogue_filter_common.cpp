/*
 * Hands out graphics pipelines by name and size from the build's shader catalogue, or null for
 * every request when made without pipelines.
 */
#include "support/catalogue_filter_common.hpp"

#include "backend/passes/pipeline_cache.hpp"
#include "backend/passes/shader_resources.hpp"

#include <string>

namespace velmar::test {

CatalogueFilterCommon::CatalogueFilterCommon(backend::Device& device, bool with_pipelines) : device_(device) {
    // No catalogue is opened in this case, and pipelines_ stays null.
    if (!with_pipelines) return;
    const std::string catalogue = std::string(VELMAR_BINARY_DIR) + "/resources/materials.json";
    auto loader = backend::shader_loader::create_file_shader_loader(catalogue, device);
    pipelines_ =
        std::make_shared<backend::PipelineResources>(device, std::make_shared<backend::ShaderResources>(*loader));
}

CatalogueFilterCommon::~CatalogueFilterCommon() = default;

std::shared_ptr<backend::GraphicsPipeline> CatalogueFilterCommon::pipeline(std::string_view name,
                                                                           const utils::ImgSize& size) {
    // The null test tells the two modes apart, so filters can be run against a context that has no
    // pipelines.
    return pipelines_ ? pipelines_->get_pipeline(name, size) : nullptr;
}

}  // namespace velmar::test
