// Compiled into every test executable: the environment the tests expect, whether they run under
// CTest or by hand. Variables already set by the caller win.
#include <cstdlib>
#include <string>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        const std::string binary_dir = VELMAR_BINARY_DIR;
        ::setenv("VKD3D_SHADER_DEBUG", "none", 0);
        ::setenv("MESA_SHADER_CACHE_DIR", (binary_dir + "/mesa_shader_cache").c_str(), 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ::setenv("VELMAR_TEST_DATA", VELMAR_TEST_DATA, 0);
        ::setenv("VELMAR_BINARY_DIR", binary_dir.c_str(), 0);
    }
};

const TestEnvironment test_environment;

}  // namespace
