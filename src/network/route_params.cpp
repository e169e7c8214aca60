#include "network/route_params.hpp"

#include <vector>

namespace velmar::network {

namespace {

constexpr bool is_separator(char c) { return c == '/' || c == '\\'; }
constexpr std::string_view kRoot = "/";

// Path elements; views into `text` except the shared root token.
void split_elements(std::string_view text, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t i = 0;
    if (!text.empty() && is_separator(text[0])) {
        out.push_back(kRoot);
        while (i < text.size() && is_separator(text[i])) ++i;
    }
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && !is_separator(text[end])) ++end;
        out.push_back(text.substr(i, end - i));
        if (end == text.size()) break;
        while (end < text.size() && is_separator(text[end])) ++end;
        if (end == text.size()) out.push_back(std::string_view());  // trailing separator
        i = end;
    }
}

bool is_parameter(std::string_view element) {
    return element.size() >= 2 && element.front() == '{' && element.back() == '}';
}

}  // namespace

std::string_view drop_trailing_slash(std::string_view text) {
    if (!text.empty() && text.back() == '/') text.remove_suffix(1);
    return text;
}

std::optional<RouteParams> parse_route_params(std::string_view tmpl, std::string_view target) {
    thread_local std::vector<std::string_view> tmpl_elements;
    thread_local std::vector<std::string_view> target_elements;
    split_elements(drop_trailing_slash(tmpl), tmpl_elements);
    split_elements(drop_trailing_slash(target), target_elements);
    if (tmpl_elements.size() != target_elements.size()) return std::nullopt;

    RouteParams params;
    for (std::size_t i = 0; i < tmpl_elements.size(); ++i) {
        const std::string_view t = tmpl_elements[i];
        if (is_parameter(t)) {
            params[std::string(t.substr(1, t.size() - 2))] = std::string(target_elements[i]);
        } else if (t != target_elements[i]) {
            return std::nullopt;
        }
    }
    if (params.empty()) return std::nullopt;
    return params;
}

}  // namespace velmar::network
