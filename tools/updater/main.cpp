#include "network/net_logger.hpp"
#include "updater/updater_run.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <iostream>

int main(int argc, char** argv) {
    // The client's own failure lines (why a server could not be reached or trusted) belong with
    // the updater's errors; its routine lines would only break up the progress line.
    auto net = velmar::network::setup_net_logger({std::make_shared<spdlog::sinks::stderr_color_sink_mt>()});
    net->set_level(spdlog::level::warn);
    return velmar::updater::run_updater(argc, argv, {std::cout, std::cerr});
}
