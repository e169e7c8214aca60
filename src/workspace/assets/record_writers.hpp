#pragma once
// Writing helpers shared by the table records.
#include "utils/files/output_stream.hpp"
#include "workspace/assets/dev_obj_store.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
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

// A name as a key/value line can carry it: a ';' would cut it on reading and a line feed would
// break the record, so both become '_'.
std::string line_safe_name(std::string_view name);

// "Data={};Count={};Element_Size=12", "Begin(", the raw elements, ")End". Throws
// std::runtime_error "Error in Writing Data" once the stream has failed.
void write_vec3_array(utils::writer::IOutputStream& out, std::string_view name,
                      const std::vector<std::array<float, 3>>& elements);
void write_vec3_array(utils::writer::IOutputStream& out, std::string_view name,
                      const std::vector<std::array<std::uint32_t, 3>>& elements);

void write_color_json(nlohmann::json& object, const std::string& key, const std::array<float, 4>& rgba);

// Writes an item's index in the store under a key, or nothing when the store lacks the item.
template <class T>
class StoreIndexWriter {
public:
    StoreIndexWriter(IDevObjStore<T>& store, nlohmann::json& object) : store_(store), object_(object) {}
    void operator()(const std::string& key, const T& item) const {
        if (const auto index = store_.index_of(item)) object_[key] = *index;
    }

private:
    IDevObjStore<T>& store_;
    nlohmann::json& object_;
};

template <class T>
StoreIndexWriter<T> write_store_index(IDevObjStore<T>& store, nlohmann::json& object) {
    return StoreIndexWriter<T>(store, object);
}

}  // namespace velmar::workspace
