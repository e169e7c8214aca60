#pragma once
// Starting other programs: posix_spawn with an argument vector, never through a shell.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::shell {

// Starts argv[0] (a path, not searched for in PATH) with argv as its arguments and the caller's
// environment, and returns without waiting for it. Throws std::system_error when the program
// cannot be started, std::invalid_argument for an empty argv.
pid_t start_program(const std::vector<std::string>& argv);

struct ProgramOutput {
    int exit_code = -1;  // -1: ended by a signal
    std::string text;    // everything written to standard output
};

// Runs argv[0] (looked up in PATH when it has no '/') with argv as its arguments, waits for it and
// returns its standard output; its standard error is discarded. Throws std::system_error when it
// cannot be started, std::invalid_argument for an empty argv.
ProgramOutput run_program_output(const std::vector<std::string>& argv);

// The same program as one that another thread may end before it is done.
class OutputProgram {
public:
    // Starts it; throws as run_program_output does.
    explicit OutputProgram(const std::vector<std::string>& argv);
    // Ends and reaps a program nobody waited for.
    ~OutputProgram();
    OutputProgram(const OutputProgram&) = delete;
    OutputProgram& operator=(const OutputProgram&) = delete;

    // Reads standard output to its end and reaps the program; once, on one thread.
    ProgramOutput wait();
    // From any thread: SIGTERM, then SIGKILL when it has not been reaped within `grace` (a reaper
    // must be in wait() for the grace to end early). Nothing once it has been reaped.
    void terminate(std::chrono::milliseconds grace);

private:
    pid_t pid_ = -1;
    int output_fd_ = -1;
    std::mutex mutex_;  // guards reaped_: no signal may reach a reused process id
    std::condition_variable reaped_changed_;
    bool reaped_ = false;
};

}  // namespace velmar::shell
