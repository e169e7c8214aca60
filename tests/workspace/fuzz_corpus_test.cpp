// The fuzz corpus, the inputs that once crashed a reader among them, replayed through the readers.
#include "fuzz/readers_harness.hpp"
#include "support/fuzz_corpus.hpp"

#include <gtest/gtest.h>

namespace velmar::test {
namespace {

TEST(WorkspaceFuzzCorpus, EveryInputIsReadOrRefusedWithoutAFault) {
    EXPECT_GT(replay_corpus(VELMAR_WORKSPACE_CORPUS, read_workspace_bytes), 0U);
}

}  // namespace
}  // namespace velmar::test
