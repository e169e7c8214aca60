// libFuzzer entry over the workspace readers.
#include "readers_harness.hpp"

#include <spdlog/spdlog.h>

// Logging is switched off once, before the first input, so that refused inputs do not flood the
// output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmar::test::read_workspace_bytes(data, size);
    return 0;
}
