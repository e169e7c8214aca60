/*
 * Frames a JSON document by its byte count, so the reader takes that many bytes without searching
 * the text for its end.
 */
#include "workspace/json/json_table.hpp"

#include "workspace/json/record_fields.hpp"

#include <fmt/format.h>

#include <stdexcept>

namespace velmar::workspace {

void write_json_table(utils::writer::IOutputStream& out, const nlohmann::json& document, std::string_view end) {
    const auto text = document.dump();
    // No line break follows the document: {"a":1} with the end X is written as "Size=7", then
    // {"a":1}X.
    if (!out.write(fmt::format("Size={}\n", text.size())) || !out.write(std::string_view(text)) ||
        !out.write(fmt::format("{}\n", end))) {
        throw std::runtime_error("Error in Writing Data");
    }
}

std::vector<std::uint8_t> read_json_table_bytes(utils::reader::IInputStream& in) {
    const auto size = find_count(parse_key_values(in.read_line()), "Size");
    return read_exact(in, size);
}

void expect_json_table_end(utils::reader::IInputStream& in, std::string_view end) {
    if (in.read_line() != end) throw std::runtime_error(fmt::format("Table End Not Found {}", end));
}

nlohmann::json read_json_table(utils::reader::IInputStream& in, std::string_view end) {
    const auto bytes = read_json_table_bytes(in);
    auto document = nlohmann::json::parse(bytes.begin(), bytes.end());
    // Checked after the parse, so a damaged document raises the JSON library's error first.
    expect_json_table_end(in, end);
    return document;
}

}  // namespace velmar::workspace
