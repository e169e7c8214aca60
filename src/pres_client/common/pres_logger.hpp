#pragma once
// The phone remote's logger "PresClient": a colour console logger at level info, created on first
// use when nothing registered it, so its lines stay out of the log file.
#include <spdlog/logger.h>

#include <memory>

namespace velmar::pres_client {

std::shared_ptr<spdlog::logger> pres_client_logger();

}  // namespace velmar::pres_client
