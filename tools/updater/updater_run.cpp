#include "updater/updater_run.hpp"

#include "platform/shell/folders.hpp"
#include "platform/shell/programs.hpp"
#include "updater/package_download.hpp"
#include "updater/package_signature.hpp"
#include "updater/private_folder.hpp"
#include "utils/settings/updater_settings.hpp"

#include <fmt/format.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <thread>

namespace velmar::updater {

namespace fs = std::filesystem;

namespace {

// The command that actually runs, as one line, the package path between double quotes.
std::string run_line(const std::vector<std::string>& command, const fs::path& package) {
    std::string line = "Running ";
    for (const auto& arg : command) line += arg + ' ';
    return line + '"' + package.string() + '"';
}

// Starts the installer on the verified package and waits for it to end, so the package and its
// folder can go afterwards.
int install(const fs::path& installer, const utils::UpdaterSettings& settings, Console console) {
    // Downloaded code never runs unchecked: the package must carry the trusted publisher's signature.
    verify_package_signature(installer, signature_path(installer), settings.trusted_publisher);
    console.note("Package Signature Verified");

    console.out << "Going to Install" << std::endl;
    // The installer's parameter line, then the configured command that stands in for it here.
    console.out << fmt::format("/i \"{}\" /norestart", installer.string()) << std::endl;
    const std::string line = run_line(settings.installer_command, installer);
    console.out << line << std::endl;
    console.note(line);
    std::vector<std::string> argv = settings.installer_command;
    argv.push_back(installer.string());
    const pid_t pid = shell::start_program(argv);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != 0) throw std::runtime_error(fmt::format("Installer Ended With Code {}", code));
    console.note("Installer Ended");
    return 0;
}

}  // namespace

int run_updater(int argc, const char* const* argv, Console console) {
    console.out << "Starting Updater" << std::endl;
    console.note("Starting Updater");
    if (argc < 2) {
        console.out << "Usage Updater.exe <DWN_JSON_PATH>" << std::endl;
        console.note("Update Failed: no hand-off file given");
        // Leaves the text readable in a console window that closes with the program.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        return 1;
    }
    try {
        // Settings first: without them nothing downloaded could be checked or installed.
        const utils::UpdaterSettings settings = utils::read_updater_settings(utils::updater_settings_path());
        PrivateFolder folder(shell::temp_folder());
        const fs::path installer = folder.path() / "installer.msi";
        if (!write_installer(argv[1], installer, console)) {
            console.note("Update Stopped: No Download Url");
            return 0;
        }
        console.note("Package Downloaded");
        const int code = install(installer, settings, console);
        console.note("Update Done");
        return code;
    } catch (const std::exception& e) {
        console.err << e.what() << std::endl;
        console.note(std::string("Update Failed: ") + e.what());
    } catch (...) {
        console.err << "Unknown Error" << std::endl;
        console.note("Update Failed: Unknown Error");
    }
    return 1;
}

}  // namespace velmar::updater
