/*
 * Reads whole files into memory and hands each entry of a corpus folder to a harness, counting
 * them.
 */
#include "support/fuzz_corpus.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace velmar::test {

std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t replay_corpus(const std::filesystem::path& folder, const FuzzHarness& harness) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto bytes = read_file_bytes(entry.path());
        SCOPED_TRACE(entry.path().filename().string());
        // The directory order is unspecified, so the trace names the input. An empty file still
        // arrives, with size 0.
        harness(bytes.data(), bytes.size());
        ++count;
    }
    return count;
}

}  // namespace velmar::test
