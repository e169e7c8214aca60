#pragma once
// Random identifiers of game objects and remote requests.
#include <string>

namespace velmar::utils {

// A random version-4 UUID in lowercase 8-4-4-4-12 form, from the system's cryptographic random
// source. Throws boost::uuids::entropy_error when the source fails.
std::string generate_uuid();

}  // namespace velmar::utils
