#include "support/qr_reader.hpp"

#include "support/child_process.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace velmar::test {

std::string read_qr_code(const std::filesystem::path& png) {
    const auto out = std::filesystem::temp_directory_path() / ("velmar_zbar_" + std::to_string(::getpid()) + ".txt");
    const pid_t pid = start_program({"zbarimg", "--raw", "-q", png.string()}, {}, out);
    if (pid <= 0) return {};
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(out, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(out);
    // Its errors share the output (it warns when there is no system bus): the code is the last line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text.substr(text.find_last_of('\n') + 1);
}

}  // namespace velmar::test
