// The fuzz corpus of HTTP responses replayed through the client, from a loopback peer.
#include "fuzz/client_response_harness.hpp"
#include "support/capture_sink.hpp"
#include "support/fuzz_corpus.hpp"

#include <gtest/gtest.h>

namespace velmar::test {
namespace {

TEST(ClientFuzzCorpus, EveryResponseIsReadOrRefusedWithoutAFault) {
    ScopedCapture quiet{"VelmarNet"};
    EXPECT_GT(replay_corpus(VELMAR_CLIENT_CORPUS, read_client_response_bytes), 0U);
}

}  // namespace
}  // namespace velmar::test
