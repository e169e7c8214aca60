/*
 * Serves a filter from two meshes built once in the constructor and from the pipe's device,
 * shaders and pipelines; the shaders may be absent, but the pipelines must be present before one
 * is asked for.
 */
#include "backend/system/filter_common.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/passes/pipeline_cache.hpp"
#include "backend/passes/shader_resources.hpp"
#include "backend/wrappers/shape_meshes.hpp"

#include <fmt/format.h>

#include <stdexcept>

namespace velmar::backend {

PipeFilterCommon::PipeFilterCommon(MeshFactory factory, Device& device, std::shared_ptr<ShaderResources> shaders,
                                   std::shared_ptr<PipelineResources> pipelines)
    : factory(std::move(factory)), device_(&device), shaders(std::move(shaders)), pipelines(std::move(pipelines)) {
    // The explicit this is needed: the constructor parameter of the same name hides the member and
    // has already been moved from, so calling it could throw std::bad_function_call.
    plane = build_plane_mesh(this->factory(), {1.0f, 1.0f}, {1, 1});
    cube = build_box_mesh(this->factory(), {1.0f, 1.0f, 1.0f}, {1, 1, 1});
}

std::shared_ptr<Shader> PipeFilterCommon::shader(std::string_view name) {
    if (shaders) return shaders->find_shader(name).shader;
    // The same answer the shader resources give for a name they do not hold.
    const std::string message = fmt::format("Shader {} Not present", name);
    backend_logger()->error(message);
    throw std::runtime_error(message);
}

std::shared_ptr<GraphicsPipeline> PipeFilterCommon::pipeline(std::string_view name, const utils::ImgSize& size) {
    return pipelines->get_pipeline(name, size);
}

}  // namespace velmar::backend
