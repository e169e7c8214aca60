/*
 * Starts programs with posix_spawnp, which looks the name up in PATH, and redirects their output
 * by file actions carried out in the child. run_program and program_output wait for the child to
 * end, while start_program returns at once and leaves the waiting to its caller.
 */
#include "support/child_process.hpp"

#include <fcntl.h>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velmar::test {
namespace {

// Builds the null-terminated array that a spawn expects. The pointers lead into `texts`, which
// must outlive the result unchanged.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (const auto& t : texts) out.push_back(const_cast<char*>(t.c_str()));
    out.push_back(nullptr);
    return out;
}

pid_t spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions, char** env) {
    auto args = pointers(argv);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), env) != 0) return -1;
    return pid;
}

}  // namespace

int run_program(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const pid_t pid = spawn(argv, &actions, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pid <= 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::string> program_output(const std::vector<std::string>& argv) {
    int ends[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 puts on
    // descriptor 1 does not carry the flag and stays open.
    if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    const pid_t pid = spawn(argv, &actions, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the loop, or read would never report the end of the
    // output.
    close(ends[1]);
    std::string text;
    char chunk[4096];
    // Reading comes before waitpid, since a child that fills the pipe would otherwise block and
    // never exit.
    for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(chunk, std::size_t(n));
    }
    close(ends[0]);
    if (pid <= 0) return std::nullopt;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

pid_t start_program(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                    const std::filesystem::path& output, const std::filesystem::path& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added, so a relative `output` is resolved inside
    // `folder`.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Descriptor 1 must already be the file when it is copied to 2.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    auto env = pointers(environment);
    const pid_t pid = spawn(argv, &actions, env.data());
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace velmar::test
