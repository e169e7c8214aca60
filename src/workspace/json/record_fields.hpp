#pragma once
// Line conventions of the table stream: key=value fields, checked key lookup, bounded block reads.
#include "utils/files/input_stream.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmar::workspace {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// Every ";" ends a field; a non-empty tail is a last field; a trailing ";" adds none.
std::vector<std::string> split_semicolon_fields(std::string_view text);
// Fields without "=" are dropped; the value keeps any later "=".
KeyValues parse_key_values(std::string_view text);

// The first pair with exactly this key; throws std::invalid_argument "Key Value Not Found {}".
const std::string& find_value(const KeyValues& pairs, std::string_view key);
bool has_key(const KeyValues& pairs, std::string_view key);
// Reads like atoi: blanks, a sign, digits; anything else gives 0. Saturates instead of overflowing.
std::int64_t parse_int(std::string_view text);
// A count or size field: like parse_int, but a negative value throws std::invalid_argument
// "Negative Value {}" naming the key.
std::uint64_t find_count(const KeyValues& pairs, std::string_view key);

// Reads exactly `count` elements straight into their vector; grows it as bytes arrive so a forged
// length cannot make a large allocation. Throws std::runtime_error "Unexpected End of Data" when
// fewer remain.
template <class E>
std::vector<E> read_elements(utils::reader::IInputStream& in, std::uint64_t count) {
    constexpr std::uint64_t step_elements = std::max<std::uint64_t>(1, (std::uint64_t{1} << 20) / sizeof(E));
    std::vector<E> out;
    while (out.size() < count) {
        const std::uint64_t at = out.size();
        const std::uint64_t step = std::min(step_elements, count - at);
        // Doubling keeps a long block from being copied once per step.
        if (out.capacity() < at + step) out.reserve(std::min(count, std::max<std::uint64_t>(at + step, 2 * at)));
        out.resize(at + step);
        if (!in.read(gsl::as_writable_bytes(gsl::span<E>(out.data() + at, step)))) {
            throw std::runtime_error("Unexpected End of Data");
        }
    }
    return out;
}
// The same into storage that is not zero-filled first. Blocks up to 64 MiB are read at once;
// a longer one is made only after its first 64 MiB arrived, so a forged length still cannot
// make a large allocation.
template <class E>
std::unique_ptr<E[]> read_elements_for_overwrite(utils::reader::IInputStream& in, std::uint64_t count) {
    constexpr std::uint64_t at_once = std::max<std::uint64_t>(1, (std::uint64_t{64} << 20) / sizeof(E));
    if (count > at_once) {
        auto head = read_elements<E>(in, at_once);
        auto values = std::make_unique_for_overwrite<E[]>(count);
        std::copy(head.begin(), head.end(), values.get());
        head = {};
        if (!in.read(gsl::as_writable_bytes(gsl::span<E>(values.get() + at_once, count - at_once))))
            throw std::runtime_error("Unexpected End of Data");
        return values;
    }
    auto values = std::make_unique_for_overwrite<E[]>(count);
    if (!in.read(gsl::as_writable_bytes(gsl::span<E>(values.get(), count))))
        throw std::runtime_error("Unexpected End of Data");
    return values;
}
// read_elements of bytes.
std::vector<std::uint8_t> read_exact(utils::reader::IInputStream& in, std::uint64_t count);
// count * element_size, throwing std::invalid_argument "Block Size Too Large" on overflow.
std::uint64_t block_size(std::uint64_t count, std::uint64_t element_size);

// The first and last lines of every table: "<name>;Version=0.0.1" and "<name>_End".
std::string table_header(std::string_view name);
std::string table_end(std::string_view name);
// Reads a table's first line, or checks the last one read; other text throws std::runtime_error
// "Table Not Found {name}" or "Table End Not Found {name}".
void expect_table_header(utils::reader::IInputStream& in, std::string_view name);
void expect_table_end(std::string_view line, std::string_view name);

}  // namespace velmar::workspace
