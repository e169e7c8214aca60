#pragma once
// Where the updater speaks: its standard output and error streams (others in tests), and its log
// file, which keeps what it did and why it stopped for the editor to show on its next start.
#include <ostream>
#include <string_view>

namespace velmar::updater {

struct Console {
    std::ostream& out;
    std::ostream& err;
    std::ostream* log = nullptr;  // none: no log file

    // One line for the log file.
    void note(std::string_view line) const {
        if (log) *log << line << std::endl;
    }
};

}  // namespace velmar::updater
