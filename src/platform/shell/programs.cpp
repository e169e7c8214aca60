#include "platform/shell/programs.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <stdexcept>
#include <system_error>

extern char** environ;

namespace velmar::shell {

namespace {

std::vector<char*> c_arguments(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) throw std::invalid_argument("No Program To Start");
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

}  // namespace

pid_t start_program(const std::vector<std::string>& argv) {
    auto args = c_arguments(argv);
    pid_t pid = -1;
    // glibc reports a failed exec here as well, so a missing program is an error, not a child.
    const int rc = ::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) throw std::system_error(rc, std::system_category(), "Cannot Start " + argv.front());
    return pid;
}

ProgramOutput run_program_output(const std::vector<std::string>& argv) { return OutputProgram(argv).wait(); }

OutputProgram::OutputProgram(const std::vector<std::string>& argv) {
    auto args = c_arguments(argv);
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::system_category(), "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = ::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (rc != 0) {
        ::close(pipe_fds[0]);
        throw std::system_error(rc, std::system_category(), "Cannot Start " + argv.front());
    }
    output_fd_ = pipe_fds[0];
}

OutputProgram::~OutputProgram() {
    if (output_fd_ >= 0) ::close(output_fd_);
    std::lock_guard lock(mutex_);
    if (reaped_) return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

ProgramOutput OutputProgram::wait() {
    ProgramOutput out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(output_fd_, buffer, sizeof buffer);
        if (n > 0) {
            out.text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(output_fd_);
    output_fd_ = -1;
    // Waits for the end without reaping, so terminate() never signals an id already handed on.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    int status = 0;
    std::lock_guard lock(mutex_);
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    reaped_changed_.notify_all();
    if (WIFEXITED(status)) out.exit_code = WEXITSTATUS(status);
    return out;
}

void OutputProgram::terminate(std::chrono::milliseconds grace) {
    std::unique_lock lock(mutex_);
    if (reaped_) return;
    ::kill(pid_, SIGTERM);
    if (!reaped_changed_.wait_for(lock, grace, [this] { return reaped_; })) ::kill(pid_, SIGKILL);
}

}  // namespace velmar::shell
