/*
 * Checks how the settings file is found, read and refused. Files are written to a temporary
 * directory and read back through read_updater_settings(), while the lookup of the default path is
 * tested by changing the environment.
 */
#include "utils/settings/updater_settings.hpp"

#include "signing.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace velmar::utils {
namespace {

TEST(UpdaterSettings, ReadsThePublisherAndTheInstallerCommand) {
    test::TempDir dir;
    const auto file = dir / "updater_settings.json";
    test::write_bytes(file, R"({"trusted_publisher": "keys/publisher.pem",
                               "installer_command": ["/usr/bin/installer", "--quiet"]})");
    const UpdaterSettings s = read_updater_settings(file);
    // A relative publisher path is taken from the settings file's folder; the absolute one further
    // down is kept as it is.
    EXPECT_EQ(s.trusted_publisher, dir / "keys/publisher.pem");
    EXPECT_EQ(s.installer_command, (std::vector<std::string>{"/usr/bin/installer", "--quiet"}));

    test::write_bytes(file, R"({"trusted_publisher": "/etc/pub.pem", "installer_command": ["/bin/i"]})");
    EXPECT_EQ(read_updater_settings(file).trusted_publisher, "/etc/pub.pem");
}

TEST(UpdaterSettings, RefusesIncompleteSettings) {
    test::TempDir dir;
    const auto file = dir / "updater_settings.json";
    // The file does not exist yet. The inner handler checks the message and rethrows, so
    // EXPECT_THROW still notices when nothing is thrown.
    EXPECT_THROW(
        {
            try {
                read_updater_settings(file);
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), "Updater Settings Not Readable " + file.string());
                throw;
            }
        },
        std::runtime_error);
    // Covers text that is not JSON, a document that is not an object, and each of the two entries
    // missing, empty or of the wrong type. A single bad element, such as the 2 after a valid
    // program, spoils the whole command.
    for (const char* text : {
             "", "not json", "[]", R"({"installer_command": ["/bin/i"]})",
             R"({"trusted_publisher": "", "installer_command": ["/bin/i"]})",
             R"({"trusted_publisher": 3, "installer_command": ["/bin/i"]})",
             R"({"trusted_publisher": "/p.pem"})",
             R"({"trusted_publisher": "/p.pem", "installer_command": []})",
             R"({"trusted_publisher": "/p.pem", "installer_command": "/bin/i"})",
             R"({"trusted_publisher": "/p.pem", "installer_command": ["/bin/i", 2]})",
             R"({"trusted_publisher": "/p.pem", "installer_command": [""]})",
         }) {
        test::write_bytes(file, text);
        try {
            read_updater_settings(file);
            // Reached only when the text was accepted. It records a failure without throwing, so
            // the remaining texts are still tried.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Updater Settings Invalid " + file.string() + ": ", 0), 0u)
                << e.what();
        }
    }
}

TEST(UpdaterSettings, FileIsBesideTheProgramUnlessNamedInTheEnvironment) {
    {
        // The inner block ends this override before the next one sets the same variable, so the
        // two do not overlap.
        test::ScopedEnv env("VELMAR_UPDATER_SETTINGS", std::nullopt);
        EXPECT_EQ(updater_settings_path().filename(), "updater_settings.json");
        EXPECT_TRUE(updater_settings_path().is_absolute());
    }
    test::ScopedEnv env("VELMAR_UPDATER_SETTINGS", "/somewhere/else.json");
    EXPECT_EQ(updater_settings_path(), "/somewhere/else.json");
}

}  // namespace
}  // namespace velmar::utils
