// The fuzz corpora of the utilities' readers, the inputs that once crashed them among them.
#include "fuzz/utils_harness.hpp"
#include "support/fuzz_corpus.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmar::test {
namespace {

TEST(UtilsFuzzCorpus, EveryInputIsReadOrRefusedWithoutAFault) {
    const std::filesystem::path root = VELMAR_UTILS_FUZZ_DIR;
    EXPECT_GT(replay_corpus(root / "image_corpus", decode_image_bytes), 0U);
    EXPECT_GT(replay_corpus(root / "config_corpus", read_engine_config_bytes), 0U);
}

}  // namespace
}  // namespace velmar::test
