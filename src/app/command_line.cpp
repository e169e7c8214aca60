/*
 * Treats the arguments as a single path, so an unquoted one with a blank survives: "my" and
 * "show.wbkt" are joined to "my show.wbkt", stripped, then judged by extension. This is text work
 * only; whether the path exists is left open.
 */
#include "app/command_line.hpp"

namespace velmar::vosk {

std::string strip_quotes_and_spaces(std::string_view text) {
    // The size check keeps a lone quote from counting as both ends of a pair.
    if (text.size() >= 2 && text.front() == text.back() && (text.front() == '"' || text.front() == '\''))
        text = text.substr(1, text.size() - 2);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string path_extension(std::string_view path) {
    const auto separator = path.find_last_of("/\\");
    const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    if (name.empty() || name == "." || name == "..") return {};
    const auto dot = name.rfind('.');
    // A name such as ".wbkt" has its only dot at 0, so parse_command_line returns nothing for it.
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(name.substr(dot));
}

std::vector<std::string> parse_command_line(std::string_view text) {
    if (text.empty()) return {};
    std::string candidate = strip_quotes_and_spaces(text);
    if (path_extension(candidate) != ".wbkt") return {};
    return {std::move(candidate)};
}

std::string join_arguments(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text.push_back(' ');
        text += argv[i];
    }
    return text;
}

}  // namespace velmar::vosk
