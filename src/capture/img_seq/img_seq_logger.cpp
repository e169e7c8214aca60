#include "capture/img_seq/img_seq_logger.hpp"

#include "utils/logging/module_logger.hpp"

namespace velmar::img_seq {

std::shared_ptr<spdlog::logger> img_seq_logger() {
    return utils::module_logger("img_seq", utils::LoggerFallback::Console);
}

}  // namespace velmar::img_seq
