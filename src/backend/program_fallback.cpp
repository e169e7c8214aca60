/*
 * Tries the first description and, if that throws or gives a null shader, logs the reason and
 * creates the second under the same name, with the returned flag set to true.
 */
#include "backend/program_fallback.hpp"

#include "backend/backend_logger.hpp"

#include <stdexcept>

namespace velmar::backend {

ProgramChoice create_program_with_fallback(IDeviceContext<0>& context, const std::string& name,
                                           const ShaderDesc& sm5, const ShaderDesc& sm4, std::string_view kind,
                                           std::string_view empty_message) {
    try {
        auto shader = context.create_shader(name, sm5);
        // Turns a null result into an exception so that it takes the same logged path.
        if (!shader) throw std::runtime_error(std::string(empty_message));
        return {std::move(shader), false};
    } catch (const std::exception& e) {
        backend_logger()->error("{} Shader 5 Can't Compile {}", kind, e.what());
    } catch (...) {
        backend_logger()->error("{} Shader 5 Can't Compile ", kind);
    }
    backend_logger()->info("Choosing {} Shader 4", kind);
    // Outside the try block, so an exception from this second attempt reaches the caller.
    return {context.create_shader(name, sm4), true};
}

}  // namespace velmar::backend
