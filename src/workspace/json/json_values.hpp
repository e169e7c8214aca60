#pragma once
// Numbers read from workspace JSON the way the JSON library converts them, without its undefined
// float-to-integer casts.
#include <nlohmann/json.hpp>

#include <cstdint>

namespace velmar::workspace {

// A number or a boolean; a float is truncated toward zero, a negative value wraps. Other types
// raise the library's "type must be number, but is ..." error; a float beyond 64 bits throws
// std::out_of_range "Number Out of Range".
std::int64_t json_i64(const nlohmann::json& value);
std::uint32_t json_u32(const nlohmann::json& value);
std::int32_t json_i32(const nlohmann::json& value);

// A size or count: a whole number from 0 to `max`. A float, a boolean, a negative or a larger
// value throws std::invalid_argument "<what> Not A Size" (the library's type error for text and
// other types).
std::uint64_t json_size(const nlohmann::json& value, std::uint64_t max, const char* what);

}  // namespace velmar::workspace
