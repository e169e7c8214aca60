#pragma once
// Table records that carry one compact JSON document: "Size=n", the n bytes, an end line.
#include "utils/files/input_stream.hpp"
#include "utils/files/output_stream.hpp"

#include <nlohmann/json.hpp>

#include <string_view>

namespace velmar::workspace {

// Throws std::runtime_error "Error in Writing Data" once the stream has failed.
void write_json_table(utils::writer::IOutputStream& out, const nlohmann::json& document, std::string_view end);
// The size must not exceed the bytes present ("Unexpected End of Data"); the text must parse (the
// JSON library's error) and be followed by `end` (std::runtime_error "Table End Not Found {}").
nlohmann::json read_json_table(utils::reader::IInputStream& in, std::string_view end);

}  // namespace velmar::workspace
