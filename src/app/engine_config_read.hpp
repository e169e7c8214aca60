#pragma once
#include "utils/settings/engine_config.hpp"

namespace velmar::vosk {

// The start-up read of the engine configuration: never fails; an error is logged and the
// defaults are used.
utils::EngineConfig read_engine_config();

}  // namespace velmar::vosk
