/*
 * Lifts the soft descriptor limit to the hard one and reports what holds afterwards, or 0 when the
 * limit cannot be read.
 */
#include "utils/process/file_limit.hpp"

#include <sys/resource.h>

namespace velmar::utils {

unsigned long raise_file_limit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return 0;
    if (files.rlim_cur < files.rlim_max) {
        rlimit raised = files;
        raised.rlim_cur = files.rlim_max;
        // A refused change leaves the old soft limit as the result.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
    }
    return static_cast<unsigned long>(files.rlim_cur);
}

}  // namespace velmar::utils
