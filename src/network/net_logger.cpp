#include "network/net_logger.hpp"

#include "utils/logging/module_logger_names.hpp"

namespace velmar::network {

std::shared_ptr<spdlog::logger> get_net_logger() { return utils::module_logger(utils::module_loggers::net); }

std::shared_ptr<spdlog::logger> setup_net_logger(std::vector<spdlog::sink_ptr> sinks) {
    return utils::setup_module_logger(utils::module_loggers::net, sinks);
}

}  // namespace velmar::network
