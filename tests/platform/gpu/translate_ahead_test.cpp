// Programs translated before a device asks for them: each is given to the first taker as the
// device would have made it, and a device making the program takes it instead of translating.
#include "gpu_fixture.hpp"

#include "platform/gpu/translate_ahead.hpp"

#include <stdexcept>

namespace velmar::gpu::test {
namespace {

std::string text_of(const std::vector<std::uint8_t>& code) { return {code.begin(), code.end()}; }

TEST(TranslateAhead, EachHandedOverProgramIsTakenOnceAsTheTranslatorMakesIt) {
    const auto vs_code = assemble(passthrough_vs);
    const auto ps_code = assemble(flat_ps);
    translate_ahead([&] { return std::vector<std::string>{text_of(vs_code), "not a program", text_of(ps_code)}; });

    const std::string vs_key = translation_key(vs_code.data(), vs_code.size(), stage_vs);
    const std::string ps_key = translation_key(ps_code.data(), ps_code.size(), stage_ps);
    const auto vs_made = take_translated_ahead(vs_key);
    const auto ps_made = take_translated_ahead(ps_key);
    ASSERT_TRUE(vs_made && ps_made);
    EXPECT_EQ(vs_made->result, S_OK);
    EXPECT_EQ(vs_made->glsl, translate_shader(vs_code.data(), vs_code.size(), stage_vs).glsl);
    EXPECT_EQ(ps_made->glsl, translate_shader(ps_code.data(), ps_code.size(), stage_ps).glsl);
    EXPECT_FALSE(take_translated_ahead(vs_key)) << "taken twice";
    // The same bytes as another stage were never handed over.
    EXPECT_FALSE(take_translated_ahead(translation_key(vs_code.data(), vs_code.size(), stage_ps)));

    translate_ahead([]() -> std::vector<std::string> { throw std::runtime_error("no catalogue"); });
    EXPECT_FALSE(take_translated_ahead(vs_key));
}

class TranslateAheadDevice : public GpuTest {};

TEST_F(TranslateAheadDevice, AShaderMadeFromAHandedOverProgramTakesItsTranslation) {
    const auto code = assemble(sample_ps);
    translate_ahead([&] { return std::vector<std::string>{text_of(code)}; });
    EXPECT_TRUE(ps(code));
    EXPECT_FALSE(take_translated_ahead(translation_key(code.data(), code.size(), stage_ps))) << "the device did not take it";
}

}  // namespace
}  // namespace velmar::gpu::test
