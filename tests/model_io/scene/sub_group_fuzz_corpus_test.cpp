// The sub-group fuzz corpus, the inputs that once crashed the import among them, replayed through
// the import from memory.
#include "engine/render/render_fixture.hpp"
#include "model_io/fuzz/sub_group_harness.hpp"
#include "support/fuzz_corpus.hpp"

#include <gtest/gtest.h>

namespace velmar::test {
namespace {

using SubGroupFuzzCorpus = engine::test::RenderBackendFixture;

TEST_F(SubGroupFuzzCorpus, EveryInputIsImportedOrRefusedWithoutAFault) {
    EXPECT_GT(replay_corpus(VELMAR_SUB_GROUP_CORPUS, import_sub_group_bytes), 0U);
}

}  // namespace
}  // namespace velmar::test
