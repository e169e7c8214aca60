#include "updater/updater_run.hpp"

#include "platform/shell/folders.hpp"
#include "platform/shell/programs.hpp"
#include "updater/package_download.hpp"
#include "updater/package_signature.hpp"
#include "updater/private_folder.hpp"
#include "updater/updater_settings.hpp"

#include <fmt/format.h>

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

int install(const fs::path& installer, Console console) {
    // Downloaded code never runs unchecked: the package must carry the trusted publisher's signature.
    const UpdaterSettings settings = read_updater_settings(updater_settings_path());
    verify_package_signature(installer, signature_path(installer), settings.trusted_publisher);

    console.out << "Going to Install" << std::endl;
    // The installer's parameter line, then the configured command that stands in for it here.
    console.out << fmt::format("/i \"{}\" /norestart", installer.string()) << std::endl;
    console.out << run_line(settings.installer_command, installer) << std::endl;
    std::vector<std::string> argv = settings.installer_command;
    argv.push_back(installer.string());
    shell::start_program(argv);
    return 0;
}

}  // namespace

int run_updater(int argc, const char* const* argv, Console console) {
    console.out << "Starting Updater" << std::endl;
    if (argc < 2) {
        console.out << "Usage Updater.exe <DWN_JSON_PATH>" << std::endl;
        // Leaves the text readable in a console window that closes with the program.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        return 1;
    }
    try {
        PrivateFolder folder(shell::temp_folder());
        const fs::path installer = folder.path() / "installer.msi";
        if (!write_installer(argv[1], installer, console)) return 0;
        const int code = install(installer, console);
        folder.keep();
        return code;
    } catch (const std::exception& e) {
        console.err << e.what() << std::endl;
    } catch (...) {
        console.err << "Unknown Error" << std::endl;
    }
    return 1;
}

}  // namespace velmar::updater
