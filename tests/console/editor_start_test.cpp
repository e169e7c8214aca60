// The editor works from its own folder: when that folder cannot be entered it must say so and
// stop before it logs or builds anything.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;

TEST(EditorStart, AProgramFolderThatIsGoneEndsItBeforeAnythingIsBuilt) {
    char pattern[] = "/tmp/velmar_gone_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root(pattern);
    const fs::path folder = root / "program";
    const fs::path home = root / "home";
    fs::create_directories(folder);
    fs::create_directories(home);
    const fs::path program = folder / "Orvanta_Ambrel";
    std::error_code ec;
    fs::create_hard_link(VELMAR_EDITOR_EXE, program, ec);
    if (ec) fs::copy_file(VELMAR_EDITOR_EXE, program);

    // Started from an open descriptor after its folder was removed, the process's own path
    // names a folder that no longer exists.
    const int exe = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(exe, 0);
    fs::remove_all(folder);
    const fs::path err = root / "stderr.txt";
    const std::string home_env = "HOME=" + home.string();
    const std::string config_env = "XDG_CONFIG_HOME=" + (home / "config").string();

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int out = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) ::_exit(100);
        ::dup2(out, 2);
        char* const argv[] = {const_cast<char*>("Orvanta_Ambrel"), nullptr};
        char* const envp[] = {const_cast<char*>(home_env.c_str()), const_cast<char*>(config_env.c_str()),
                              const_cast<char*>("SDL_VIDEODRIVER=no_such_driver"), nullptr};
        ::fexecve(exe, argv, envp);
        ::_exit(101);
    }
    ::close(exe);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(WEXITSTATUS(status), 101) << "could not start the program";

    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    EXPECT_NE(text.str().find("Cannot change to the program folder"), std::string::npos) << text.str();
    // Nothing was set up: no log folder, no settings.
    EXPECT_TRUE(fs::is_empty(home)) << "the program wrote below its home";
    fs::remove_all(root);
}

}  // namespace
}  // namespace velmar::test
