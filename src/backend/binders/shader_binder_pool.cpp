/*
 * Keeps logger and device calls out of the pool's templates, which use both helpers when no idle
 * binder is left.
 */
#include "backend/binders/shader_binder_pool.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/device/device.hpp"

namespace velmar::backend {

void log_binder_creation(const char* type_name) { backend_logger()->info("Create Binder {}", type_name); }

std::shared_ptr<IDeviceContext<0>> binder_context(Device& device) { return device.create_immediate_context(); }

}  // namespace velmar::backend
