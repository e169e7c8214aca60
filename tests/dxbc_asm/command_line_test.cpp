#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "dxbc_asm/assembler.hpp"
#include "support/temp_dir.hpp"

namespace velmar::dxbc {
namespace {

struct Run {
    int exit_code;
    std::string output;
};

// Runs the command with each argument quoted for the shell.
Run run_cli(const test::TempDir& dir, std::initializer_list<std::string> args) {
    std::string cmd("'");
    cmd.append(VELMAR_DXBC_ASM_CLI).append("'");
    for (const auto& a : args) cmd.append(" '").append(a).append("'");
    const auto log = (dir / "cli.log").string();
    cmd.append(" >'").append(log).append("' 2>&1");
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::slurp(log)};
}

void write_text(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

constexpr const char* kListing = "ps_4_0\n.output SV_Target 0 xyzw 0 TARGET float\ndcl_output o0.xyzw\n"
                                 "mov o0, l(1.0, 0.0, 0.0, 1.0)\nret\n";

TEST(CommandLine, WritesTheSameContainerAsTheLibrary) {
    test::TempDir dir;
    write_text(dir / "p.asm", kListing);
    write_text(dir / "p.hlsl", "float4 main() : SV_Target { return float4(1, 0, 0, 1); }");
    const auto r = run_cli(dir, {"--name", "red", "--source", (dir / "p.hlsl").string(), "-o",
                                 (dir / "p.dxbc").string(), (dir / "p.asm").string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto expected = assemble(kListing, {"red", "float4 main() : SV_Target { return float4(1, 0, 0, 1); }", {}});
    EXPECT_EQ(test::slurp(dir / "p.dxbc"), std::string(expected.begin(), expected.end()));
}

TEST(CommandLine, BadListingFailsWithItsLineAndWritesNothing) {
    test::TempDir dir;
    write_text(dir / "bad.asm", "ps_4_0\nret\nmovv r0, r1\n");
    const auto r = run_cli(dir, {"-o", (dir / "bad.dxbc").string(), (dir / "bad.asm").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.output.find("line 3: unknown instruction 'movv'"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.dxbc"));
}

TEST(CommandLine, MissingArgumentsOrFilesAreRefused) {
    test::TempDir dir;
    EXPECT_EQ(run_cli(dir, {}).exit_code, 2);
    EXPECT_EQ(run_cli(dir, {(dir / "x.asm").string()}).exit_code, 2);  // no -o
    const auto missing = run_cli(dir, {"-o", (dir / "x.dxbc").string(), (dir / "x.asm").string()});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.output.find("cannot read"), std::string::npos);
}

TEST(CommandLine, IncludedPiecesAreFoundBesideTheListing) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "listings");
    write_text(dir / "listings" / "p.asm", "ps_4_0\n.include \"body.inc\"\nret\n");
    write_text(dir / "listings" / "body.inc",
               ".output SV_Target 0 xyzw 0 TARGET float\ndcl_output o0.xyzw\nmov o0, l(1.0, 0.0, 0.0, 1.0)\n");
    const auto r = run_cli(dir, {"-o", (dir / "p.dxbc").string(), (dir / "listings" / "p.asm").string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    AssembleOptions options;
    options.source_text = "ps_4_0\n.include \"body.inc\"\nret\n";
    options.include = [](const std::string&) {
        return std::string(".output SV_Target 0 xyzw 0 TARGET float\ndcl_output o0.xyzw\nmov o0, l(1.0, 0.0, 0.0, 1.0)\n");
    };
    const auto expected = assemble(options.source_text, options);
    EXPECT_EQ(test::slurp(dir / "p.dxbc"), std::string(expected.begin(), expected.end()));

    write_text(dir / "listings" / "q.asm", "ps_4_0\n.include \"nowhere.inc\"\n");
    const auto missing = run_cli(dir, {"-o", (dir / "q.dxbc").string(), (dir / "listings" / "q.asm").string()});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.output.find("line 2: .include nowhere.inc: cannot read"), std::string::npos) << missing.output;
}

}  // namespace
}  // namespace velmar::dxbc
