/*
 * Sends sub-group messages to the program logger, fetched anew on each call.
 */
#include "model_io/sub_groups/sub_group_log.hpp"

#include "utils/logging/app_logger.hpp"

namespace velmar::engine::sub_group {

std::shared_ptr<spdlog::logger> sub_group_logger() { return utils::app_logger(); }

// Passed as an argument, so braces in the text are not parsed as a format.
void sub_group_log_error(std::string_view text) { sub_group_logger()->error("{}", text); }

void sub_group_log_info(std::string_view text) { sub_group_logger()->info("{}", text); }

}  // namespace velmar::engine::sub_group
