#include "pres_client/common/pres_logger.hpp"

#include "utils/logging/module_logger.hpp"

namespace velmar::pres_client {

std::shared_ptr<spdlog::logger> pres_client_logger() {
    return utils::module_logger("PresClient", utils::LoggerFallback::Console);
}

}  // namespace velmar::pres_client
