#pragma once
// The "img_seq" logger of the image-sequence source, made on first use.
#include <spdlog/logger.h>

#include <memory>

namespace velmar::img_seq {

// The registered "img_seq" logger, else a new registered one over a colour console sink.
std::shared_ptr<spdlog::logger> img_seq_logger();

}  // namespace velmar::img_seq
