#include "updater/url_parts.hpp"

#include <regex>

namespace velmar::updater {

UrlParts parse_url(std::string_view address, std::ostream& err) {
    // The optional backslash before the query never matches (the path takes every backslash), so
    // the last group starts at the "?" and keeps it.
    static const std::regex pattern(R"(^(https?)://([^/:?#]+)(?::(\d+))?([^?#]*)(?:\\?([^#]*))?)",
                                    std::regex::ECMAScript);
    UrlParts parts;
    std::match_results<std::string_view::const_iterator> match;
    if (std::regex_match(address.begin(), address.end(), match, pattern)) {
        parts.scheme = match[1].str();
        parts.host = match[2].str();
        parts.port = match[3].str();
        parts.path = match[4].str();
        parts.query = match[5].str();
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
