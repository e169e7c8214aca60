#include "updater/url_parts.hpp"

#include <regex>

namespace velmar::updater {

UrlParts parse_url(std::string_view address, std::ostream& err) {
    // The optional backslash before the query never matches (the path takes every backslash), so
    // the last group starts at the "?" and keeps it.
    // An IPv6 literal host stands between brackets, which are not part of the host.
    static const std::regex pattern(
        R"(^(https?)://(?:\[([0-9A-Fa-f:.]+)\]|([^/:?#\[\]]+))(?::(\d+))?([^?#]*)(?:\\?([^#]*))?)",
        std::regex::ECMAScript);
    UrlParts parts;
    std::match_results<std::string_view::const_iterator> match;
    const bool matched = std::regex_match(address.begin(), address.end(), match, pattern);
    // A port the connection could not use is no address either.
    const std::string port = matched ? match[4].str() : std::string();
    if (matched && (port.empty() || (port.size() <= 5 && std::stoul(port) >= 1 && std::stoul(port) <= 65535))) {
        parts.scheme = match[1].str();
        parts.host = match[2].matched ? match[2].str() : match[3].str();
        parts.port = port;
        parts.path = match[5].str();
        parts.query = match[6].str();
    } else {
        err << "Invalid URL: " << address << std::endl;
    }
    if (parts.port.empty()) {
        if (parts.scheme == "http") parts.port = "80";
        else if (parts.scheme == "https") parts.port = "443";
    }
    return parts;
}

std::string request_target(const UrlParts& parts) {
    return (parts.path.empty() ? std::string("/") : parts.path) + parts.query;
}

std::string signature_target(const UrlParts& parts) {
    return (parts.path.empty() ? std::string("/") : parts.path) + ".sig" + parts.query;
}

}  // namespace velmar::updater
