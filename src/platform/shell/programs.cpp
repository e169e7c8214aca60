#include "platform/shell/programs.hpp"

#include <spawn.h>

#include <stdexcept>
#include <system_error>

extern char** environ;

namespace velmar::shell {

pid_t start_program(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) throw std::invalid_argument("No Program To Start");
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // glibc reports a failed exec here as well, so a missing program is an error, not a child.
    const int rc = ::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) throw std::system_error(rc, std::system_category(), "Cannot Start " + argv.front());
    return pid;
}

}  // namespace velmar::shell
