#pragma once
// Where the updater speaks: its standard output and error streams (others in tests).
#include <ostream>

namespace velmar::updater {

struct Console {
    std::ostream& out;
    std::ostream& err;
};

}  // namespace velmar::updater
