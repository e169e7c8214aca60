/*
 * Reads memory figures from the proc file system, opening the file anew on each call.
 */
#include "utils/process/resident_memory.hpp"

#include <unistd.h>

#include <fstream>
#include <string>

namespace velmar::utils {
namespace {

std::string proc_file(pid_t pid, const char* name) {
    return "/proc/" + (pid == 0 ? std::string("self") : std::to_string(pid)) + "/" + name;
}

}  // namespace

std::optional<std::uint64_t> resident_bytes(pid_t pid) {
    std::ifstream statm(proc_file(pid, "statm"));
    std::uint64_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return std::nullopt;
    // statm counts pages, total size first and resident second: 2500 resident pages of 4096 bytes
    // give 10240000.
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

std::uint64_t peak_resident_bytes() {
    std::ifstream status(proc_file(0, "status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// Writing 5 makes the kernel set the peak back to the current resident size.
void reset_peak_resident() { std::ofstream(proc_file(0, "clear_refs")) << "5"; }

}  // namespace velmar::utils
