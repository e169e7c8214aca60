/*
 * Runs one program to its end and hands back its exit code and the text of both output streams.
 * The environment and argument arrays are built first, then the child starts with its streams tied
 * to files in a temporary directory, and the files are read after the wait. With files instead of
 * pipes, a child that prints a lot cannot block on a full pipe while the parent waits.
 */
#include "child_run.hpp"

#include "support/temp_dir.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace velmar::test {

ChildResult run_child(const std::vector<std::string>& argv,
                      const std::map<std::string, std::optional<std::string>>& env) {
    std::vector<std::string> env_s;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // Names listed in env are left out here, so an override leaves no second entry and a
        // nullopt entry stays removed.
        if (!env.count(entry.substr(0, entry.find('=')))) env_s.push_back(entry);
    }
    for (const auto& [name, value] : env)
        if (value) env_s.push_back(name + "=" + *value);
    // These pointers refer into env_s, which must not grow from here on.
    std::vector<char*> envp;
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_s = argv;
    std::vector<char*> args;
    for (auto& a : argv_s) args.push_back(a.data());
    args.push_back(nullptr);

    TempDir dir;
    const std::string out_file = (dir / "out").string();
    const std::string err_file = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv must begin with a usable path.
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error(std::string("cannot start ") + argv.front() + ": " + std::strerror(rc));
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ChildResult result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(out_file);
    result.err = slurp(err_file);
    return result;
}

}  // namespace velmar::test
