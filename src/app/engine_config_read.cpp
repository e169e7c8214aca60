/*
 * Turns a std::exception from the configuration load into a log line and a default-built
 * EngineConfig, so start-up goes on.
 */
#include "app/engine_config_read.hpp"

#include "utils/logging/app_logger.hpp"

namespace velmar::vosk {

utils::EngineConfig read_engine_config() {
    try {
        return utils::load_engine_config();
    } catch (const std::exception& e) {
        utils::app_logger()->error("{}", e.what());
        return {};
    }
}

}  // namespace velmar::vosk
