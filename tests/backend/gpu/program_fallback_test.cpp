// Programs the passes cannot do without: a pair that cannot be made is an error that names the
// program, raised where it is made, not an empty program that a pipeline trips over later.
#include "backend/wrappers/program_fallback.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/device_context.hpp"
#include "device_fixture.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

namespace velmar::backend {
namespace {

class ProgramFallbackTest : public test::ContextTest {
protected:
    const ShaderDesc good{test::code(test::position_vs), test::code(test::white_ps), {}};
    const ShaderDesc broken{"no program", "at all", {}};
};

TEST_F(ProgramFallbackTest, BothPairsFailingIsAnErrorNamingTheProgram) {
    velmar::test::ScopedCapture cap("backend");
    try {
        create_program_with_fallback(*context, "Pick Shader", broken, broken, "Pick",
                                     "Pick Shader Compilation Failed for 5_0", "Pick Shader Compilation Failed for 4_0");
        ADD_FAILURE() << "no exception";
    } catch (const excpt::ResourceAllocationError& e) {
        EXPECT_EQ(std::string(e.what()), "Pick Shader Compilation Failed for 4_0");
    }
    EXPECT_TRUE(cap.contains("Pick Shader 5 Can't Compile", spdlog::level::err));
    EXPECT_TRUE(cap.contains("Pick Shader Compilation Failed for 4_0: ", spdlog::level::err));

    // The 4.0 pair still stands in for a broken 5.0 one.
    const auto choice = create_program_with_fallback(*context, "Pick Shader", broken, good, "Pick",
                                                     "Pick Shader Compilation Failed for 5_0",
                                                     "Pick Shader Compilation Failed for 4_0");
    EXPECT_TRUE(choice.shader);
    EXPECT_TRUE(choice.fallback);
}

TEST_F(ProgramFallbackTest, ARequiredProgramIsMadeOrRefusedByName) {
    EXPECT_TRUE(create_required_shader(*context, "Def Shader", good, "Def Shader Link Failed for 4_0"));
    velmar::test::ScopedCapture cap("backend");
    EXPECT_THROW(create_required_shader(*context, "Depth Def Shader", broken, "Depth Def Shader Link Failed for 4_0"),
                 excpt::ResourceAllocationError);
    EXPECT_TRUE(cap.contains("Depth Def Shader Link Failed for 4_0", spdlog::level::err));
}

}  // namespace
}  // namespace velmar::backend
