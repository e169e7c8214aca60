#pragma once
// The "media" logger that all media code writes to.
#include <spdlog/logger.h>

#include <memory>
#include <vector>

namespace velmar::media {

// The registered "media" logger unchanged if there is one; else a new registered logger over
// exactly `sinks`, or, with none, over a null sink at level off.
std::shared_ptr<spdlog::logger> setup_media_logger(const std::vector<spdlog::sink_ptr>& sinks);

std::shared_ptr<spdlog::logger> media_logger();

}  // namespace velmar::media
