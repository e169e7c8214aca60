// The fuzz corpus of the media-assets tables replayed through their readers.
#include "fuzz/assets_harness.hpp"
#include "support/fuzz_corpus.hpp"

#include <gtest/gtest.h>

namespace velmar::test {
namespace {

TEST(MediaAssetsFuzzCorpus, EveryInputIsReadOrRefusedWithoutAFault) {
    EXPECT_GT(replay_corpus(VELMAR_MEDIA_ASSETS_CORPUS, read_media_assets_bytes), 0U);
}

}  // namespace
}  // namespace velmar::test
