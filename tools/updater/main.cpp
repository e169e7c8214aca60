#include "network/net_logger.hpp"
#include "updater/updater_run.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/settings/updater_settings.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    // Warnings and errors of the code below (why a server could not be reached or trusted) belong
    // with the updater's errors; routine lines would only break up the progress line.
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    sink->set_level(spdlog::level::warn);
    velmar::network::setup_net_logger({sink});
    velmar::utils::setup_app_logger(sink);
    // What the run did and why it stopped, for the editor to show on its next start.
    std::ofstream log;
    try {
        if (const auto file = velmar::utils::updater_log_path()) log.open(*file, std::ios::trunc);
    } catch (const std::exception& e) {
        std::cerr << "No Log File: " << e.what() << std::endl;
    }
    return velmar::updater::run_updater(argc, argv, {std::cout, std::cerr, log.is_open() ? &log : nullptr});
}
