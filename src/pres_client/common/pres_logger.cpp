#include "pres_client/common/pres_logger.hpp"

#include "utils/logging/module_logger_names.hpp"

namespace velmar::pres_client {

std::shared_ptr<spdlog::logger> pres_client_logger() {
    return utils::module_logger(utils::module_loggers::pres_client);
}

}  // namespace velmar::pres_client
