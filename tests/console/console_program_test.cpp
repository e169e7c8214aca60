#include "child_run.hpp"

#include <gmock/gmock.h>

#include <sstream>

namespace velmar::test {
namespace {

using ::testing::HasSubstr;

// Without a usable video driver the program cannot open its window: it logs why on the console,
// shuts down and reports the failure in its exit code.
ChildResult run_without_display(const std::vector<std::string>& args) {
    std::vector<std::string> argv{VELMAR_CONSOLE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_child(argv, {{"SDL_VIDEODRIVER", "no_such_driver"}, {"DISPLAY", std::nullopt},
                            {"WAYLAND_DISPLAY", std::nullopt}, {"VELMAR_UPDATE_HOST", std::nullopt}});
}

std::string first_line(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(ConsoleProgram, LogsToTheConsoleAndExitsWithOneWhenTheWindowCannotOpen) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* workspace_line;  // nullptr: no start path
    } const cases[] = {
        {"no argument", {}, nullptr},
        {"any extension, unchanged", {" notes.txt", "ignored"}, "Workspace Path  notes.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = run_without_display(c.args);
        EXPECT_EQ(result.exit_code, 1) << result.err;
        EXPECT_THAT(first_line(result.out), HasSubstr("[Vosk] [info] Logs Setup Done"));
        EXPECT_THAT(result.out, HasSubstr("Exception e "));
        if (c.workspace_line)
            EXPECT_THAT(result.out, HasSubstr(c.workspace_line));
        else
            EXPECT_THAT(result.out, ::testing::Not(HasSubstr("Workspace Path")));
        EXPECT_THAT(result.out, ::testing::Not(HasSubstr("ignored")));
    }
}

}  // namespace
}  // namespace velmar::test
