#pragma once
// The logger of the sub-group code: the program logger once it is installed.
#include <spdlog/logger.h>

#include <memory>
#include <string_view>

namespace velmar::engine::sub_group {

std::shared_ptr<spdlog::logger> sub_group_logger();
void sub_group_log_error(std::string_view text);
void sub_group_log_info(std::string_view text);

template <class A, class B>
void sub_group_log_info2(fmt::format_string<A, B> format, A&& a, B&& b) {
    sub_group_logger()->info(format, std::forward<A>(a), std::forward<B>(b));
}

}  // namespace velmar::engine::sub_group
