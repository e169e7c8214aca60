#pragma once
// Table records that carry one compact JSON document: "Size=n", the n bytes, an end line.
#include "utils/files/input_stream.hpp"
#include "utils/files/output_stream.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmar::workspace {

// Throws std::runtime_error "Error in Writing Data" once the stream has failed.
void write_json_table(utils::writer::IOutputStream& out, const nlohmann::json& document, std::string_view end);
// The size must not exceed the bytes present ("Unexpected End of Data"); the text must parse (the
// JSON library's error) and be followed by `end` (std::runtime_error "Table End Not Found {}").
nlohmann::json read_json_table(utils::reader::IInputStream& in, std::string_view end);
// Its two halves around the parse: the "Size=n" line and the n bytes; the end line.
std::vector<std::uint8_t> read_json_table_bytes(utils::reader::IInputStream& in);
void expect_json_table_end(utils::reader::IInputStream& in, std::string_view end);

}  // namespace velmar::workspace
