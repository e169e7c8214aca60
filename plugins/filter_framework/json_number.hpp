#pragma once
// Reading one setting from a filter's JSON object.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace velmar::v_filter {

// The number under `key`, converted to T as a C++ integer conversion does (modulo 2^N). A missing
// key throws nlohmann's out_of_range (403, "key '...' not found"); a value that is not a number or
// a boolean its type_error (302, "type must be number, but is ..."). A floating-point value is cut
// towards zero; one beyond the 64-bit range saturates there first (a plain cast would be
// undefined).
template <class T>
T json_number(const nlohmann::json& object, const char* key) {
    static_assert(std::is_integral_v<T>);
    const nlohmann::json& value = object.at(key);
    // The JSON library of this build no longer reads booleans as numbers; the settings format did.
    if (value.is_boolean()) return static_cast<T>(value.get<bool>() ? 1 : 0);
    if (value.is_number_float()) {
        const double cut = std::trunc(value.get<double>());
        constexpr double limit = 9223372036854775808.0;  // 2^63
        if (!(cut < limit)) return static_cast<T>(std::numeric_limits<std::int64_t>::max());
        if (!(cut >= -limit)) return static_cast<T>(std::numeric_limits<std::int64_t>::min());
        return static_cast<T>(static_cast<std::int64_t>(cut));
    }
    if (value.is_number_unsigned()) return static_cast<T>(value.get<std::uint64_t>());
    return static_cast<T>(value.get<std::int64_t>());
}

}  // namespace velmar::v_filter
