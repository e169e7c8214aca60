/*
 * Sets up and looks up the importer's logger under one shared name constant, so both calls refer
 * to the same logger.
 */
#include "model_io/import/importer_logger.hpp"

#include "utils/logging/module_logger_names.hpp"

namespace velmar::modelIO {

std::shared_ptr<spdlog::logger> setup_logger(std::vector<std::shared_ptr<spdlog::sinks::sink>> sinks) {
    return utils::setup_module_logger(utils::module_loggers::importer, sinks);
}

std::shared_ptr<spdlog::logger> importer_logger() {
    return utils::module_logger(utils::module_loggers::importer);
}

}  // namespace velmar::modelIO
