#include "workspace/assets/record_writers.hpp"

#include <fmt/format.h>

#include <stdexcept>

namespace velmar::workspace {

namespace {

template <class E>
void write_array(utils::writer::IOutputStream& out, std::string_view name, const std::vector<E>& elements) {
    static_assert(sizeof(E) == 12);
    check_written(out.write(fmt::format("Data={};Count={};Element_Size={}\n", name, elements.size(), sizeof(E))));
    check_written(out.write(std::string_view("Begin(")));
    check_written(out.write(gsl::as_bytes(gsl::span<const E>(elements.data(), elements.size()))));
    check_written(out.write(std::string_view(")End\n")));
}

}  // namespace

std::string line_safe_name(std::string_view name) {
    std::string safe(name);
    for (auto& c : safe) {
        if (c == ';' || c == '\n') c = '_';
    }
    return safe;
}

void write_vec3_array(utils::writer::IOutputStream& out, std::string_view name,
                      const std::vector<std::array<float, 3>>& elements) {
    write_array(out, name, elements);
}

void write_vec3_array(utils::writer::IOutputStream& out, std::string_view name,
                      const std::vector<std::array<std::uint32_t, 3>>& elements) {
    write_array(out, name, elements);
}

void write_color_json(nlohmann::json& object, const std::string& key, const std::array<float, 4>& rgba) {
    object[key] = {{"R", static_cast<double>(rgba[0])},
                   {"G", static_cast<double>(rgba[1])},
                   {"B", static_cast<double>(rgba[2])},
                   {"A", static_cast<double>(rgba[3])}};
}

}  // namespace velmar::workspace
