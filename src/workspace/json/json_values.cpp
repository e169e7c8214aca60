/*
 * Converts JSON numbers to fixed-width integers: three functions narrow the 64-bit result of
 * integer_of, while json_size accepts only whole numbers within a limit.
 */
#include "workspace/json/json_values.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

namespace velmar::workspace {

namespace {

std::int64_t integer_of(const nlohmann::json& value) {
    // Tested first because is_number_integer is also true for unsigned values.
    if (value.is_number_unsigned()) return static_cast<std::int64_t>(value.get<std::uint64_t>());
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    const auto number = value.get<double>();  // the library's type error for anything else
    // The limit lies just below 2^63, about 9.223e18, so the cast that follows is always defined.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) throw std::out_of_range("Number Out of Range");
    return static_cast<std::int64_t>(number);
}

}  // namespace

std::int64_t json_i64(const nlohmann::json& value) { return integer_of(value); }

// Only the low 32 bits are kept: -1 gives 4294967295 and 4294967296 gives 0.
std::uint32_t json_u32(const nlohmann::json& value) { return static_cast<std::uint32_t>(integer_of(value)); }

std::int32_t json_i32(const nlohmann::json& value) { return static_cast<std::int32_t>(integer_of(value)); }

std::uint64_t json_size(const nlohmann::json& value, std::uint64_t max, const char* what) {
    if (!value.is_number()) (void)value.get<std::uint64_t>();  // the library's type error
    // The type decides, not the value, so 3.0 is refused.
    const bool whole = value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
    if (!whole || value.get<std::uint64_t>() > max) throw std::invalid_argument(std::string(what) + " Not A Size");
    return value.get<std::uint64_t>();
}

}  // namespace velmar::workspace
