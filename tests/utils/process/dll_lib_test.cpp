/*
 * Loads a fixture library, a missing path and a text file posing as a library, and checks both the
 * result and the "utilities" log. A missing path gives null silently, a file the loader refuses
 * gives null with one error line, and an unknown symbol gives null with an error as well.
 */
#include "utils/process/dll_lib.hpp"

#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using velmar::test::ScopedCapture;
using velmar::test::TempDir;
using velmar::utils::dll::load_library;

TEST(DllLib, LoadsAndResolvesCreate) {
    ScopedCapture cap("utilities");
    auto lib = load_library(VELMAR_DLL_FIXTURE);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->path(), fs::path(VELMAR_DLL_FIXTURE));
    EXPECT_EQ(lib->name(), std::string(VELMAR_DLL_FIXTURE));  // the full path, not only the file name
    // The signature comes from the template arguments alone, here int returned and int taken; the
    // address itself carries no type to check it against.
    auto create = lib->_get_fn<int, int>(lib->symbol("create"));
    ASSERT_TRUE(create);
    EXPECT_EQ(create(41), 42);
    EXPECT_TRUE(cap.sink().lines().empty());

    EXPECT_EQ(lib->symbol("no_such_export"), nullptr);
    EXPECT_TRUE(cap.contains("DLL Error ", spdlog::level::err));
    EXPECT_TRUE(cap.contains("no_such_export"));  // the loader's own text
    // The extra parentheses keep the macro from splitting its argument at the comma between the
    // template arguments.
    EXPECT_FALSE((lib->_get_fn<int, int>(nullptr)));
}

TEST(DllLib, MissingPathIsNullAndSilent) {
    TempDir dir;
    ScopedCapture cap("utilities");
    EXPECT_EQ(load_library(dir / "libabsent.so"), nullptr);
    EXPECT_TRUE(cap.sink().lines().empty());
}

TEST(DllLib, TextFileNamedLikeALibraryIsRefused) {
    TempDir dir;
    const auto fake = dir / "libfake_filter.so";
    std::ofstream(fake) << "this is not a shared library\n";
    ScopedCapture cap("utilities");
    EXPECT_EQ(load_library(fake), nullptr);
    const auto lines = cap.sink().lines();
    ASSERT_EQ(lines.size(), 1u);
    const auto& line = lines[0];
    EXPECT_EQ(line.level, spdlog::level::err);
    EXPECT_TRUE(line.message.starts_with("DLL Error " + fake.string())) << line.message;
}
