/*
 * Cuts text into trimmed parts or words without copying characters: the results are views into the
 * caller's buffer, which must outlive them.
 */
#pragma once
// Small string helpers for the listing parser.
#include <string_view>
#include <vector>

namespace velmar::dxbc {

inline std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // Blank or empty input ends here, since substr throws when its start is npos.
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Splits at `sep` outside ( ), [ ] and quotes; the parts are trimmed.
inline std::vector<std::string_view> split_top_level(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    int depth = 0;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
        // With ',' as `sep`, "a, f(b, c)" gives "a" and "f(b, c)": the second comma is met at
        // depth 1.
        if (c == sep && depth == 0) {
            parts.push_back(trim(s.substr(start, i - start)));
            start = i + 1;
        }
    }
    // Empty input gives one empty part, and "a," gives "a" and an empty one.
    parts.push_back(trim(s.substr(start)));
    return parts;
}

// Splits at blanks outside quotes.
inline std::vector<std::string_view> split_words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        std::size_t start = i;
        if (s[i] == '"') {
            // A quoted word keeps its quotes and blanks; an unclosed quote runs to the end of the
            // text.
            const auto end = s.find('"', i + 1);
            i = end == std::string_view::npos ? s.size() : end + 1;
        } else {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        }
        words.push_back(s.substr(start, i - start));
    }
    return words;
}

}  // namespace velmar::dxbc
