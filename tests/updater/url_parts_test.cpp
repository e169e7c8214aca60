/*
 * Checks how an address string is split into scheme, host, port, path and query, and how a request
 * target and a signature target are built back from those parts. parse_url also takes an error
 * stream: an accepted address must leave it empty, while a refused one must write one exact line
 * to it and come back with its parts empty. The table cases compare the parts one by one, so a
 * failure shows the address and the part that differs.
 */
#include "updater/url_parts.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace velmar::updater {
namespace {

TEST(ParseUrl, SplitsAddressesAndFillsDefaultPorts) {
    struct Case {
        const char* address;
        UrlParts parts;
        const char* target;
    };
    const Case cases[] = {
        {"https://updates.example.org/pkg/setup.msi", {"https", "updates.example.org", "443", "/pkg/setup.msi", ""},
         "/pkg/setup.msi"},
        {"http://127.0.0.1:8080/a.msi?v=2", {"http", "127.0.0.1", "8080", "/a.msi", "?v=2"}, "/a.msi?v=2"},
        {"http://host/a.msi", {"http", "host", "80", "/a.msi", ""}, "/a.msi"},
        {"https://host:8443", {"https", "host", "8443", "", ""}, "/"},
        {"http://host?x=1&y", {"http", "host", "80", "", "?x=1&y"}, "/?x=1&y"},
        // The path keeps backslashes; the query starts at the first "?".
        {"http://host/a\\b.msi?q=a?b", {"http", "host", "80", "/a\\b.msi", "?q=a?b"}, "/a\\b.msi?q=a?b"},
        // An IPv6 literal between brackets, with and without a port.
        {"https://[::1]:8443/p.msi", {"https", "::1", "8443", "/p.msi", ""}, "/p.msi"},
        {"https://[fe80::1:2]/p.msi", {"https", "fe80::1:2", "443", "/p.msi", ""}, "/p.msi"},
        {"http://h:65535/a", {"http", "h", "65535", "/a", ""}, "/a"},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        const UrlParts p = parse_url(c.address, err);
        EXPECT_EQ(p.scheme, c.parts.scheme) << c.address;
        EXPECT_EQ(p.host, c.parts.host) << c.address;
        EXPECT_EQ(p.port, c.parts.port) << c.address;
        EXPECT_EQ(p.path, c.parts.path) << c.address;
        EXPECT_EQ(p.query, c.parts.query) << c.address;
        EXPECT_EQ(request_target(p), c.target) << c.address;
        EXPECT_EQ(err.str(), "") << c.address;
    }
}

TEST(ParseUrl, RefusesAddressesThatDoNotMatchWhole) {
    for (const char* address : {"https://host/setup.msi#part", "HTTPS://host/setup.msi", "ftp://host/a.msi",
                                "http://", " http://host/a.msi", "",
                                // ports no connection can use, and a bracket that is not closed
                                "https://host:99999/a.msi", "https://host:0/a.msi", "https://host:0000080/a",
                                "https://[::1/a.msi"}) {
        std::ostringstream err;
        const UrlParts p = parse_url(address, err);
        EXPECT_EQ(err.str(), std::string("Invalid URL: ") + address + "\n");
        // Joining the parts lets one comparison show that nothing was filled in before the
        // refusal, not even the default port.
        EXPECT_EQ(p.scheme + p.host + p.port + p.path + p.query, "") << address;
    }
}

TEST(ParseUrl, SignatureSitsBesideThePackage) {
    std::ostringstream err;
    // The suffix belongs to the path, so it goes in ahead of the query: "/pkg/a.msi", then ".sig",
    // then "?v=2".
    EXPECT_EQ(signature_target(parse_url("http://h/pkg/a.msi?v=2", err)), "/pkg/a.msi.sig?v=2");
    EXPECT_EQ(signature_target(parse_url("https://h/a.msi", err)), "/a.msi.sig");
}

}  // namespace
}  // namespace velmar::updater
