/*
 * Splits and checks the text lines around table data and guards the sizes read from them. A line
 * becomes a list of key and value pairs, which the lookups search from the front. Header and end
 * checks compare whole lines.
 */
#include "workspace/json/record_fields.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace velmar::workspace {

// The version is part of the compared line, so a table with another version is reported as not
// found.
std::string table_header(std::string_view name) { return fmt::format("{};Version=0.0.1", name); }

std::string table_end(std::string_view name) { return fmt::format("{}_End", name); }

void expect_table_header(utils::reader::IInputStream& in, std::string_view name) {
    if (in.read_line() != table_header(name)) throw std::runtime_error(fmt::format("Table Not Found {}", name));
}

void expect_table_end(std::string_view line, std::string_view name) {
    if (line != table_end(name)) throw std::runtime_error(fmt::format("Table End Not Found {}", name));
}

// Inner empty fields are kept but a trailing semicolon adds none: "a;;b;" gives "a", "" and "b".
std::vector<std::string> split_semicolon_fields(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find(';', start);
        if (end == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            break;
        }
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

KeyValues parse_key_values(std::string_view text) {
    KeyValues pairs;
    for (auto& field : split_semicolon_fields(text)) {
        // Only the first '=' splits, so "k=a=b" has the value "a=b"; a field without one is
        // dropped.
        const auto eq = field.find('=');
        if (eq == std::string::npos) continue;
        pairs.emplace_back(field.substr(0, eq), field.substr(eq + 1));
    }
    return pairs;
}

bool has_key(const KeyValues& pairs, std::string_view key) {
    return std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == key; });
}

// The first of equal keys wins. The reference points into `pairs` and must not outlive it.
const std::string& find_value(const KeyValues& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs) {
        if (k == key) return v;
    }
    throw std::invalid_argument(fmt::format("Key Value Not Found {}", key));
}

// Reads as far as it can and raises no error: " -12x" gives -12, and text without digits gives 0.
std::int64_t parse_int(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, so the value cannot overflow. At 922337203685477580 a digit 7
        // still fits and gives the maximum, while an 8 stops there with the maximum.
        if (value > (max - digit) / 10) {
            value = max;
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// A value without digits counts as 0; only a missing key or a negative number throws.
std::uint64_t find_count(const KeyValues& pairs, std::string_view key) {
    const auto value = parse_int(find_value(pairs, key));
    if (value < 0) throw std::invalid_argument(fmt::format("Negative Value {}", key));
    return static_cast<std::uint64_t>(value);
}

std::uint64_t block_size(std::uint64_t count, std::uint64_t element_size) {
    // Dividing the limit avoids the overflow that multiplying first would cause; the zero test
    // keeps the division defined.
    if (element_size != 0 && count > std::numeric_limits<std::uint64_t>::max() / element_size) {
        throw std::invalid_argument("Block Size Too Large");
    }
    return count * element_size;
}

std::vector<std::uint8_t> read_exact(utils::reader::IInputStream& in, std::uint64_t count) {
    return read_elements<std::uint8_t>(in, count);
}

}  // namespace velmar::workspace
