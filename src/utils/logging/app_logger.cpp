#include "utils/logging/app_logger.hpp"

#include "utils/logging/module_logger_names.hpp"

#include <spdlog/spdlog.h>

#include <atomic>

namespace velmar::utils {

namespace {

// Written once at start-up, read from every thread afterwards.
std::atomic<std::shared_ptr<spdlog::logger>>& app_logger_handle() {
    static std::atomic<std::shared_ptr<spdlog::logger>> handle;
    return handle;
}

}  // namespace

std::shared_ptr<spdlog::logger> app_logger() {
    if (auto logger = app_logger_handle().load(std::memory_order_acquire)) return logger;
    return spdlog::default_logger();
}

std::shared_ptr<spdlog::logger> set_app_logger(std::shared_ptr<spdlog::logger> logger) {
    spdlog::register_logger(logger);
    // Lines written to spdlog's default logger reach the program logger's sinks too.
    spdlog::set_default_logger(logger);
    app_logger_handle().store(logger, std::memory_order_release);
    return logger;
}

void setup_app_logger(const spdlog::sink_ptr& sink) {
    auto logger = set_app_logger(std::make_shared<spdlog::logger>(module_loggers::program, sink));
    logger->set_level(spdlog::level::info);
}

}  // namespace velmar::utils
