#pragma once
// Writing helpers shared by the table records.
#include "utils/files/output_stream.hpp"
#include "workspace/json/record_fields.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmar::workspace {

// Throws std::runtime_error "Error in Writing Data" when a write has failed.
inline void check_written(bool ok) {
    if (!ok) throw std::runtime_error("Error in Writing Data");
}

// The text and a line feed; throws as check_written does.
inline void write_line(utils::writer::IOutputStream& out, std::string_view text) {
    check_written(out.write(text));
    check_written(out.write(std::string_view("\n")));
}

// The table's header line, what `body` writes, then its end line.
template <class Body>
void write_table(utils::writer::IOutputStream& out, std::string_view name, Body body) {
    write_line(out, table_header(name));
    body();
    write_line(out, table_end(name));
}

// A name as a key/value line can carry it: a ';' would cut it on reading and a line feed would
// break the record, so both become '_'.
std::string line_safe_name(std::string_view name);

// "Data={};Count={};Element_Size={}", "Begin(", the raw elements, ")End", also for no elements.
// Throws std::runtime_error "Error in Writing Data" once the stream has failed.
template <class E>
void write_array(utils::writer::IOutputStream& out, std::string_view name, const std::vector<E>& elements) {
    check_written(out.write(fmt::format("Data={};Count={};Element_Size={}\n", name, elements.size(), sizeof(E))));
    check_written(out.write(std::string_view("Begin(")));
    check_written(out.write(gsl::as_bytes(gsl::span<const E>(elements.data(), elements.size()))));
    check_written(out.write(std::string_view(")End\n")));
}

// The block of a list of three 32-bit values an element: vectors, or the indices of faces.
template <class E>
void write_vec3_array(utils::writer::IOutputStream& out, std::string_view name, const std::vector<E>& elements) {
    static_assert(sizeof(E) == 12, "an element is three 32-bit values");
    write_array(out, name, elements);
}

void write_color_json(nlohmann::json& object, const std::string& key, const std::array<float, 4>& rgba);

// Keeps a store (a lookup from an item to its optional index) and an object; each call sets a key
// to an item's index, and writes no key for an item the store does not hold.
template <class Store>
auto write_store_index(Store store, nlohmann::json& object) {
    return [store = std::move(store), &object](const char* key, const auto& item) {
        if (const auto index = store(item)) object[key] = *index;
    };
}

}  // namespace velmar::workspace
