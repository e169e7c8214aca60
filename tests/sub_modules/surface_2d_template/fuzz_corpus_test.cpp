// The 2D-template fuzz corpora, the inputs that once crashed a reader among them, replayed.
#include "sub_modules/fuzz/template_harness.hpp"
#include "support/fuzz_corpus.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmar::test {
namespace {

const std::filesystem::path fuzz_dir{VELMAR_TEMPLATE_FUZZ_DIR};

TEST(TemplateFuzzCorpus, EveryBlockIsReadOrRefusedWithoutAFault) {
    EXPECT_GT(replay_corpus(fuzz_dir / "block_corpus", read_template_block_bytes), 0U);
}

TEST(TemplateFuzzCorpus, EveryWrapperJsonIsReadOrRefusedWithoutAFault) {
    testing::internal::CaptureStdout();  // a wrapper prints what it saves
    EXPECT_GT(replay_corpus(fuzz_dir / "wrap_corpus", read_source_wrap_bytes), 0U);
    testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace velmar::test
