/*
 * Creates a program from its sm5 pair inside a try block and turns each way of failing into a log
 * line and a second attempt with sm4. That second attempt runs through create_required_shader,
 * outside the try block, so its ResourceAllocationError reaches the caller.
 */
#include "backend/wrappers/program_fallback.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"

#include <stdexcept>

namespace velmar::backend {

ProgramChoice create_program_with_fallback(IDeviceContext<0>& context, const std::string& name,
                                           const ShaderDesc& sm5, const ShaderDesc& sm4, std::string_view kind,
                                           std::string_view empty_message, std::string_view failed_message) {
    try {
        auto shader = context.create_shader(name, sm5);
        // Thrown only to reach the handler below, so that an empty result is logged and falls back
        // just as an exception does.
        if (!shader) throw std::runtime_error(std::string(empty_message));
        return {std::move(shader), false};
    } catch (const std::exception& e) {
        backend_logger()->error("{} Shader 5 Can't Compile {}", kind, e.what());
    } catch (...) {
        backend_logger()->error("{} Shader 5 Can't Compile ", kind);
    }
    backend_logger()->info("Choosing {} Shader 4", kind);
    return {create_required_shader(context, name, sm4, failed_message), true};
}

std::shared_ptr<Shader> create_required_shader(IDeviceContext<0>& context, const std::string& name,
                                               const ShaderDesc& desc, std::string_view failed_message) {
    // This text stays as the logged cause when create_shader returns empty without throwing.
    std::string cause = "no program";
    try {
        if (auto shader = context.create_shader(name, desc)) return shader;
    } catch (const std::exception& e) {
        cause = e.what();
    }
    backend_logger()->error("{}: {}", failed_message, cause);
    throw excpt::ResourceAllocationError(std::string(failed_message));
}

}  // namespace velmar::backend
