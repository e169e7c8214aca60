#pragma once
// Runs Debian's vkd3d-compiler over a container file: the independent check that a container
// is well formed (magic, checksum, chunks, token stream).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace velmar::test {

struct Vkd3dResult {
    int exit_code = -1;
    std::string messages;  // what the compiler printed on stdout and stderr
};

inline bool vkd3d_compiler_available() { return std::system("command -v vkd3d-compiler >/dev/null 2>&1") == 0; }

inline Vkd3dResult run_vkd3d_compiler(const std::filesystem::path& dxbc) {
    const auto spv = std::filesystem::path(dxbc).replace_extension(".spv");
    const auto log = std::filesystem::path(dxbc).replace_extension(".log");
    const std::string cmd = "vkd3d-compiler -x dxbc-tpf -o '" + spv.string() + "' '" + dxbc.string() + "' >'" +
                            log.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    Vkd3dResult r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    r.messages.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

inline void write_bytes(const std::filesystem::path& file, const void* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}

}  // namespace velmar::test
