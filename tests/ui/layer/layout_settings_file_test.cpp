// Layout files loaded into a Dear ImGui context: the full-screen layout's "Init_Settings.ini" and
// the library's automatic "imgui.ini", and the settings files' fuzz corpus.
#include "ui/fuzz/settings_harness.hpp"
#include "support/fuzz_corpus.hpp"
#include "support/temp_dir.hpp"
#include "ui/layer/context_wrap.hpp"
#include "ui/layer/layout_settings_file.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace velmar::test {
namespace {

namespace fs = std::filesystem;

// What a read past the end of a file's buffer would find: every block the library allocates is
// followed by the settings of a window no file names.
constexpr std::string_view planted = "\n[Window][Planted]\nPos=7,7\n";

void* planting_alloc(std::size_t size, void*) {
    auto* block = static_cast<char*>(std::malloc(size + planted.size() + 1));
    std::memcpy(block + size, planted.data(), planted.size());
    block[size + planted.size()] = '\0';
    return block;
}

void planting_free(void* block, void*) { std::free(block); }

// The library allocates through planting_alloc while it lives; the previous allocator comes back.
class PlantingAllocator {
public:
    PlantingAllocator() {
        ImGui::GetAllocatorFunctions(&alloc_, &free_, &user_);
        ImGui::SetAllocatorFunctions(planting_alloc, planting_free);
    }
    ~PlantingAllocator() { ImGui::SetAllocatorFunctions(alloc_, free_, user_); }

private:
    ImGuiMemAllocFunc alloc_ = nullptr;
    ImGuiMemFreeFunc free_ = nullptr;
    void* user_ = nullptr;
};

void one_frame() {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(640.0f, 480.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ImGui::NewFrame();
    ImGui::Begin("Screen Display");
    ImGui::End();
    ImGui::Render();
}

std::string saved_settings() { return ImGui::SaveIniSettingsToMemory(); }

TEST(LayoutSettingsFile, LoadsWhatTheFileHoldsAndNothingPastIt) {
    struct Case {
        const char* name;
        std::optional<std::string> text;  // nullopt: no file
        bool read;
        const char* expected;  // in the saved settings afterwards
    };
    const Case cases[] = {
        {"editor layout", "[Window][Screen Display]\nPos=160,80\nSize=300,200\nCollapsed=0\n", true, "Pos=160,80"},
        {"empty file", "", true, nullptr},
        {"no line end", "[Window][Screen Display]\nPos=33,44", true, "Pos=33,44"},
        {"no file", std::nullopt, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const auto file = folder / "Init_Settings.ini";
        if (c.text) write_text(file, *c.text);
        PlantingAllocator planting;
        ImGuiContext* context = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        EXPECT_EQ(imgui::load_layout_settings(file), c.read);
        one_frame();
        const std::string settings = saved_settings();
        EXPECT_EQ(settings.find("Planted"), std::string::npos) << settings;
        if (c.expected) {
            EXPECT_NE(settings.find(c.expected), std::string::npos) << settings;
        }
        ImGui::DestroyContext(context);
    }
}

// The editor's frame loads the automatic file of the working folder before the context's first
// frame; a context told to have no file (the tests' contexts) loads nothing.
TEST(LayoutSettingsFile, TheAutomaticFileIsLoadedWithoutReadingPastAnEmptyOne) {
    struct Case {
        std::string text;
        bool automatic;
        bool loaded;
    };
    for (const auto& c : {Case{"", true, false}, Case{"[Window][Screen Display]\nPos=21,12\n", true, true},
                          Case{"[Window][Screen Display]\nPos=21,12\n", false, false}}) {
        SCOPED_TRACE(c.text);
        TempDir folder;
        write_text(folder / "imgui.ini", c.text);
        const auto old_dir = fs::current_path();
        fs::current_path(folder.path());
        {
            PlantingAllocator planting;
            ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
            imgui::ContextWrap wrap;
            if (!c.automatic) ImGui::GetIO().IniFilename = nullptr;
            imgui::load_automatic_layout();
            one_frame();
            const std::string settings = saved_settings();
            EXPECT_EQ(settings.find("Planted"), std::string::npos) << settings;
            EXPECT_EQ(settings.find("Pos=21,12") != std::string::npos, c.loaded) << settings;
        }
        fs::current_path(old_dir);
    }
}

TEST(SettingsFilesFuzzCorpus, EveryInputIsReadOrRefusedWithoutAFault) {
    EXPECT_GT(replay_corpus(VELMAR_SETTINGS_CORPUS, read_settings_bytes), 0U);
}

}  // namespace
}  // namespace velmar::test
