#include "workspace/json/json_table.hpp"

#include "workspace/json/record_fields.hpp"

#include <fmt/format.h>

#include <stdexcept>

namespace velmar::workspace {

void write_json_table(utils::writer::IOutputStream& out, const nlohmann::json& document, std::string_view end) {
    const auto text = document.dump();
    if (!out.write(fmt::format("Size={}\n", text.size())) || !out.write(std::string_view(text)) ||
        !out.write(fmt::format("{}\n", end))) {
        throw std::runtime_error("Error in Writing Data");
    }
}

nlohmann::json read_json_table(utils::reader::IInputStream& in, std::string_view end) {
    const auto size = find_count(parse_key_values(in.read_line()), "Size");
    const auto bytes = read_exact(in, size);
    auto document = nlohmann::json::parse(bytes.begin(), bytes.end());
    if (in.read_line() != end) throw std::runtime_error(fmt::format("Table End Not Found {}", end));
    return document;
}

}  // namespace velmar::workspace
