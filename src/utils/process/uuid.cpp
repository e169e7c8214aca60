#include "utils/process/uuid.hpp"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace velmar::utils {

std::string generate_uuid() {
    // A fresh generator per call: it holds no state worth keeping, and nothing is shared between threads.
    boost::uuids::random_generator generate;
    return boost::uuids::to_string(generate());
}

}  // namespace velmar::utils
