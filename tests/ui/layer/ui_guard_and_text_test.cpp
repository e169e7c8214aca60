// A throwing UI function, and the fixed text buffers.
#include "support/capture_sink.hpp"
#include "support/ui_driver.hpp"
#include "ui/layer/input_text_buf.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <stdexcept>

namespace velmar {
namespace {

// The throw leaves a child window, a pushed ID and the outer window open. The driver has to report
// the failure as false, log the message and close what was left open, or the second frame could
// not draw normally.
TEST(UiGuard, AThrowBetweenBeginAndEndIsLoggedAndTheNextFrameDraws) {
    test::UiDriver driver;
    test::ScopedCapture log("imui");
    bool fail = true;
    const auto ui = [&] {
        ImGui::Begin("Outer");
        ImGui::PushID("scope");
        ImGui::BeginChild("child");
        if (fail) throw std::runtime_error("broken panel");
        ImGui::EndChild();
        ImGui::PopID();
        ImGui::End();
    };
    EXPECT_FALSE(driver.frame(ui));
    EXPECT_TRUE(log.contains("UI Function Failed: broken panel", spdlog::level::err));
    fail = false;
    EXPECT_TRUE(driver.frame(ui));
    EXPECT_TRUE(driver.window_active("Outer"));
    // After a finished frame no window may be left on ImGui's stack.
    EXPECT_EQ(GImGui->CurrentWindowStack.Size, 0);
}

// Checks the shape only: a lead byte followed by the right number of continuation bytes. Overlong
// forms are not told apart.
bool valid_utf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The length comes from the lead byte's top bits: 0xE2 >> 4 is 14, so three bytes. A stray
        // continuation byte gives 0 and fails.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

TEST(InputTextBuf, LongTextsAreCutOnACodePointBoundary) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t kept;
    };
    std::string euros;
    for (int i = 0; i < 50; ++i) euros += "\xE2\x82\xAC";  // 150 bytes of three-byte signs
    // A buffer of 100 keeps 99 bytes and the terminator. After 98 letters a two-byte sign would
    // need 100, so it goes entirely, and the z behind it too.
    const Case cases[] = {
        {"short text whole", "abc", 3},
        {"ascii cut at N - 1", std::string(150, 'x'), 99},
        {"three-byte signs: 33 whole signs", euros, 99},
        {"two-byte sign across the cut", std::string(98, 'a') + "\xC3\xA9" + "z", 98},
        {"four-byte sign across the cut", std::string(97, 'a') + "\xF0\x9F\x98\x80", 97},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::im::InputTextBuf<100> buf;
        buf = std::string(100, 'q');  // a longer previous text is cleared, not kept behind
        buf = c.text;
        EXPECT_EQ(buf.str().size(), c.kept);
        EXPECT_EQ(buf.str(), c.text.substr(0, c.kept));
        EXPECT_TRUE(valid_utf8(buf.str()));
        EXPECT_EQ(buf.data()[99], '\0');
    }
}

}  // namespace
}  // namespace velmar
