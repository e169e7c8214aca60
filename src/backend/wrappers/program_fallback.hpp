#pragma once
// A program made from its shader model 5.0 pair, or, when that cannot be made (a feature level 10
// device), from its 4.0 pair.
#include "backend/core/device_context.hpp"
#include "backend/resources/shader_manager.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace velmar::backend {

struct ProgramChoice {
    std::shared_ptr<Shader> shader;  // the second creation's result, possibly empty
    bool fallback = false;
};

// A failed first creation (an exception, or an empty result reported as `empty_message`) logs
// "{kind} Shader 5 Can't Compile {reason}" at error level and "Choosing {kind} Shader 4" at info
// level on "backend", then makes `name` from `sm4` with create_required_shader.
ProgramChoice create_program_with_fallback(IDeviceContext<0>& context, const std::string& name,
                                           const ShaderDesc& sm5, const ShaderDesc& sm4, std::string_view kind,
                                           std::string_view empty_message, std::string_view failed_message);

// The program `name` made from `desc`. One that cannot be made (an exception or an empty result)
// is `failed_message`, logged at error level on "backend" with the cause and raised as
// excpt::ResourceAllocationError: a pipeline built from an empty program fails only later, with
// nothing to say which program it was.
std::shared_ptr<Shader> create_required_shader(IDeviceContext<0>& context, const std::string& name,
                                               const ShaderDesc& desc, std::string_view failed_message);

}  // namespace velmar::backend
