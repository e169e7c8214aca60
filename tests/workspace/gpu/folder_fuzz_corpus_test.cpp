// The workspace-folder fuzz corpus replayed through the program's load over the headless device.
#include "backend_fixture.hpp"
#include "workspace/fuzz/folder_harness.hpp"
#include "support/fuzz_corpus.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmar::test {
namespace {

using WorkspaceFolderFuzzCorpus = BackendTest;

TEST_F(WorkspaceFolderFuzzCorpus, EveryInputIsLoadedOrRefusedWithoutAFault) {
    EXPECT_GT(replay_corpus(VELMAR_WORKSPACE_FOLDER_CORPUS, load_workspace_folder_bytes), 0U);
}

// The seeds reach the readers: a packed saved folder unpacks into one the load accepts whole.
TEST_F(WorkspaceFolderFuzzCorpus, SavedFoldersLoadAfterPacking) {
    for (const char* seed : {"sample_binary", "round_trip_binary", "json_form"}) {
        SCOPED_TRACE(seed);
        const auto bytes = read_file_bytes(std::filesystem::path(VELMAR_WORKSPACE_FOLDER_CORPUS) / seed);
        ASSERT_FALSE(bytes.empty());
        const auto result = load_packed_workspace({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        EXPECT_TRUE(result.ok) << result.message;
        EXPECT_EQ(result.message, "Load Successful");
    }
}

}  // namespace
}  // namespace velmar::test
