#pragma once
// Integers read from JSON numbers of any kind, without the undefined behaviour of casting a
// floating-point value that is out of range.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace velmar::utils {

// `value` cut towards zero and saturated to T's range (NaN counts as above it).
template <class T>
T cut_to_range(double value) {
    static_assert(std::is_integral_v<T>);
    constexpr double above = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);  // 2^digits
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());             // -2^digits or 0
    const double cut = std::trunc(value);
    if (!(cut < above)) return std::numeric_limits<T>::max();
    if (!(cut >= lowest)) return std::numeric_limits<T>::min();
    return static_cast<T>(cut);
}

// The number under `key`, converted to T as a C++ integer conversion does (modulo 2^N). A missing
// key throws nlohmann's out_of_range (403, "key '...' not found"); a value that is not a number or
// a boolean its type_error (302, "type must be number, but is ..."). A floating-point value is cut
// towards zero and saturated to the 64-bit range first.
template <class T>
T json_number(const nlohmann::json& object, const char* key) {
    static_assert(std::is_integral_v<T>);
    const nlohmann::json& value = object.at(key);
    // The JSON library of this build no longer reads booleans as numbers; the settings format did.
    if (value.is_boolean()) return static_cast<T>(value.get<bool>() ? 1 : 0);
    if (value.is_number_float()) return static_cast<T>(cut_to_range<std::int64_t>(value.get<double>()));
    if (value.is_number_unsigned()) return static_cast<T>(value.get<std::uint64_t>());
    return static_cast<T>(value.get<std::int64_t>());
}

}  // namespace velmar::utils
