#pragma once
// The module loggers by name, with what each module's getter yields before the log set-up.
// Each module's own setup_logger / logger pair wraps its entry here.
#include "utils/logging/module_logger.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace velmar::utils {

struct ModuleLoggerKind {
    const char* name;
    LoggerFallback fallback;
};

namespace module_loggers {

inline constexpr ModuleLoggerKind engine{"engine", LoggerFallback::Console};
inline constexpr ModuleLoggerKind backend{"backend", LoggerFallback::Console};
inline constexpr ModuleLoggerKind imui{"imui", LoggerFallback::Console};
inline constexpr ModuleLoggerKind importer{"importer", LoggerFallback::Console};
inline constexpr ModuleLoggerKind device{"device", LoggerFallback::Console};
inline constexpr ModuleLoggerKind media{"media", LoggerFallback::Silent};
inline constexpr ModuleLoggerKind net{"VelmarNet", LoggerFallback::Console};
inline constexpr ModuleLoggerKind plugin{"ZOridUzidud", LoggerFallback::Console};
inline constexpr ModuleLoggerKind utilities{"utilities", LoggerFallback::Silent};
inline constexpr ModuleLoggerKind pres_client{"PresClient", LoggerFallback::Console};

// The order in which the log set-up creates them.
inline constexpr std::array<ModuleLoggerKind, 10> setup_order{engine, backend, imui,   importer,  device,
                                                              media,  net,     plugin, utilities, pres_client};

// The program logger, installed by setup_app_logger.
inline constexpr const char* program = "Vosk";

}  // namespace module_loggers

inline std::shared_ptr<spdlog::logger> setup_module_logger(const ModuleLoggerKind& kind,
                                                           const std::vector<spdlog::sink_ptr>& sinks) {
    return setup_module_logger(kind.name, sinks, kind.fallback);
}

inline std::shared_ptr<spdlog::logger> module_logger(const ModuleLoggerKind& kind) {
    return module_logger(kind.name, kind.fallback);
}

}  // namespace velmar::utils
