#pragma once
// Named module loggers: each module's setup_logger / logger pair is a thin wrapper over these.
#include <spdlog/logger.h>

#include <memory>
#include <string>
#include <vector>

namespace velmar::utils {

// What a module's getter yields before the log set-up has registered its logger.
enum class LoggerFallback {
    Silent,   // a null-sink logger at level off, not registered: early lines are dropped
    Console,  // a registered colour console logger: early lines go to stdout, and it stays
};

// The registered logger `name` unchanged if there is one (the sinks are not added); else, with
// sinks, a new registered logger over exactly those sinks; else the fallback.
std::shared_ptr<spdlog::logger> setup_module_logger(const std::string& name,
                                                    const std::vector<spdlog::sink_ptr>& sinks,
                                                    LoggerFallback fallback);

// The registered logger `name`, else setup_module_logger(name, {}, fallback).
std::shared_ptr<spdlog::logger> module_logger(const std::string& name, LoggerFallback fallback);

}  // namespace velmar::utils
