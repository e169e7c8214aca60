// The fuzz corpus, the inputs that once crashed a reader among them, replayed through the readers.
#include "fuzz/readers_harness.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace velmar::test {
namespace {

TEST(WorkspaceFuzzCorpus, EveryInputIsReadOrRefusedWithoutAFault) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VELMAR_WORKSPACE_CORPUS)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        read_workspace_bytes(bytes.data(), bytes.size());
        ++count;
    }
    EXPECT_GT(count, 0U);
}

}  // namespace
}  // namespace velmar::test
