#pragma once
// Request targets of the phone remote split at "/" with empty pieces dropped; a query is not
// treated apart.
#include <optional>
#include <string>
#include <string_view>

namespace velmar::pres_client {

// The first piece, or none.
std::optional<std::string> first_segment(std::string_view target);

// The target without its first piece: /7/Local_3D_Import -> /Local_3D_Import, /7/a/b/ -> /a/b/,
// /7/ -> /, /7 -> "", //7//x -> /x.
std::string cut_first_segment(std::string_view target);

}  // namespace velmar::pres_client
