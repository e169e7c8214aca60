#include "media/core/media_logger.hpp"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace velmar::media {

namespace {

constexpr const char* name = "media";
std::mutex setup_mutex;

}  // namespace

std::shared_ptr<spdlog::logger> setup_media_logger(const std::vector<spdlog::sink_ptr>& sinks) {
    std::lock_guard lock(setup_mutex);
    if (auto existing = spdlog::get(name)) return existing;
    std::shared_ptr<spdlog::logger> logger;
    if (sinks.empty()) {
        logger = std::make_shared<spdlog::logger>(name, std::make_shared<spdlog::sinks::null_sink_mt>());
        logger->set_level(spdlog::level::off);
    } else {
        logger = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
    }
    spdlog::register_logger(logger);
    return logger;
}

std::shared_ptr<spdlog::logger> media_logger() {
    if (auto existing = spdlog::get(name)) return existing;
    return setup_media_logger({});
}

}  // namespace velmar::media
