#pragma once
// Splitting a package address into the pieces the HTTP client needs.
#include <ostream>
#include <string>
#include <string_view>

namespace velmar::updater {

// Each part is empty when absent; `query` keeps its leading "?".
struct UrlParts {
    std::string scheme;
    std::string host;
    std::string port;
    std::string path;
    std::string query;
};

// An address that does not match prints "Invalid URL: <address>" on `err` and yields empty parts.
// An absent port becomes "80" for http and "443" for https.
UrlParts parse_url(std::string_view address, std::ostream& err);

// The request target of the address: path and query; "/" stands in for an empty path.
std::string request_target(const UrlParts& parts);

// The target of the detached signature beside the package: the path with ".sig" added.
std::string signature_target(const UrlParts& parts);

}  // namespace velmar::updater
