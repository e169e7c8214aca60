#pragma once
// A process's resident memory as the kernel counts it, for memory checks and benches.
#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace velmar::utils {

// Resident bytes of `pid` (this process when 0); none once the process is gone.
std::optional<std::uint64_t> resident_bytes(pid_t pid = 0);
// The peak of this process's resident bytes since it started or since reset_peak_resident().
std::uint64_t peak_resident_bytes();
void reset_peak_resident();

}  // namespace velmar::utils
