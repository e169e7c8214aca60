#pragma once
// Matching a request target against a path template with {name} segments.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmar::network {

using RouteParams = std::map<std::string, std::string>;

// The parameters of `target` under `tmpl`: same element count, equal literal elements, at least
// one {name} element. '/' and '\' both separate elements, a run of them counts as one, a leading
// one is the root element, a trailing one gives a last empty element (after one trailing '/' is
// dropped from each side). Nothing is decoded or normalised.
std::optional<RouteParams> parse_route_params(std::string_view tmpl, std::string_view target);

// `text` without one trailing '/'.
std::string_view drop_trailing_slash(std::string_view text);

}  // namespace velmar::network
