// libFuzzer entry over one reader's harness, named at build time (velmar_fuzz_harness).
#include VELMAR_FUZZ_HEADER

#include <spdlog/spdlog.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VELMAR_FUZZ_FUNCTION(data, size);
    return 0;
}
