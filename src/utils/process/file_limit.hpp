#pragma once
// The process's limit of open descriptors.

namespace velmar::utils {

// Raises the soft limit of open files to the hard one (a desktop session starts programs at 1,024,
// which a crowd of network clients reaches). The soft limit after the call.
unsigned long raise_file_limit();

}  // namespace velmar::utils
