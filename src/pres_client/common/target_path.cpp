#include "pres_client/common/target_path.hpp"

#include <vector>

namespace velmar::pres_client {

namespace {

std::vector<std::string_view> pieces(std::string_view target) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= target.size()) {
        const auto slash = target.find('/', start);
        const auto end = slash == std::string_view::npos ? target.size() : slash;
        if (end > start) out.push_back(target.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

}  // namespace

std::optional<std::string> first_segment(std::string_view target) {
    const auto all = pieces(target);
    if (all.empty()) return std::nullopt;
    return std::string(all.front());
}

std::string cut_first_segment(std::string_view target) {
    const auto all = pieces(target);
    std::string out = target.starts_with('/') ? "/" : "";
    for (std::size_t i = 1; i < all.size(); ++i) {
        out += all[i];
        out += '/';
    }
    // Drops the separator added after the last piece; a target of one piece without a leading
    // '/' ("x") leaves nothing to drop.
    if (!target.ends_with('/') && !out.empty()) out.pop_back();
    return out;
}

}  // namespace velmar::pres_client
