/*
 * Builds the start-up logging: one sink, a file or the console, is chosen and then shared by the
 * module loggers and the program logger. The log path is looked up first, because that lookup
 * decides which sink is made.
 */
#include "utils/settings/log_setup.hpp"

#include "utils/settings/app_folders.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/logging/module_logger_names.hpp"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace velmar::utils {

namespace {

void set_start_levels(spdlog::logger& logger) {
    logger.set_level(spdlog::level::info);
    logger.flush_on(spdlog::level::warn);
}

}  // namespace

// The loggers share one sink and the periodic flush runs on spdlog's own thread, so the sink
// passed in should be a thread-safe "_mt" type, as both sinks made in setup_logs() are.
void setup_module_loggers(const spdlog::sink_ptr& sink) {
    const std::vector<spdlog::sink_ptr> sinks{sink};
    for (const auto& kind : module_loggers::setup_order) {
        set_start_levels(*setup_module_logger(kind, sinks));
    }
    setup_app_logger(sink);
    set_start_levels(*app_logger());
    spdlog::flush_every(log_flush_period);
}

void flush_logs() {
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
}

void setup_logs() {
    spdlog::sink_ptr sink;
    if (auto path = log_file_path()) {
        sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(*path, log_file_max_size, log_file_max_files,
                                                                       /*rotate_on_open=*/false);
    } else {
        sink = std::make_shared<spdlog::sinks::stdout_color_sink_mt>(spdlog::color_mode::automatic);
    }
    setup_module_loggers(sink);
    app_logger()->info("Logs Setup Done");
}

}  // namespace velmar::utils
