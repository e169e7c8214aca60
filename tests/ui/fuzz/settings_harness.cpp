#include "settings_harness.hpp"

#include "app/backend/default_directory.hpp"
#include "support/temp_dir.hpp"
#include "ui/layer/layout_settings_file.hpp"
#include "utils/settings/offline_models.hpp"
#include "utils/settings/win_settings.hpp"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmar::test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A throw-away user account in one folder of this process's own, emptied for each input. Its
// paths stay the same, so setting HOME and XDG_CONFIG_HOME to them again allocates nothing (glibc
// keeps every value it was ever given).
struct Account {
    static const fs::path& root() {
        static const TempDir folder;
        return folder.path();
    }
    static fs::path fresh(const fs::path& dir) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }
    fs::path home = fresh(root() / "home");
    fs::path config = fresh(root() / "config");
    ScopedEnv home_env{"HOME", home.string()};
    ScopedEnv config_env{"XDG_CONFIG_HOME", config.string()};

    fs::path settings() const { return config / "Orvanta"; }
};

// The file must be as it was: a reader that cannot use it falls back and leaves it alone.
void expect_unchanged(const fs::path& file, std::string_view bytes) {
    if (slurp(file) != bytes) throw std::logic_error("settings file changed by reading it");
}

// "win_settings" and "offline_models": a file their reader cannot use reads as the default.
template <typename Read>
void read_settings_file(const char* name, std::string_view bytes, Read read) {
    Account user;
    const auto file = user.settings() / name;
    write_text(file, bytes);
    (void)read();
    expect_unchanged(file, bytes);
}

json parse_or_fault(const fs::path& file, const char* what) {
    try {
        return json::parse(slurp(file));
    } catch (const json::exception&) {
        throw std::logic_error(what);
    }
}

// Start-up either keeps a usable stored folder or rewrites the file with the folder it falls back
// to; a save keeps every other member of an object it could read.
void read_editor_config(std::string_view bytes) {
    Account user;
    const auto file = user.config / ".dodozivuzi" / ".config.json";
    write_text(file, bytes);
    const std::string dir = vosk::read_default_path();
    if (dir.empty()) throw std::logic_error("no default directory at start-up");
    const json read_back = parse_or_fault(file, "config unreadable after start-up");
    if (!read_back.is_object() || read_back.value("default_path", json()) != json(dir))
        throw std::logic_error("config does not hold the start-up folder");

    write_text(file, bytes);
    std::string stored = dir;
    const auto chosen = user.home / "chosen";
    const auto result = vosk::save_default_path(stored, chosen);
    if (stored != chosen.string() + "/") throw std::logic_error("new default directory not kept in memory");
    if (!result.ok) {
        expect_unchanged(file, bytes);
        return;
    }
    const json saved = parse_or_fault(file, "config unreadable after a save");
    if (saved.value("default_path", json()) != json(stored)) throw std::logic_error("saved folder not in config");
    json before = bytes.empty() ? json::object() : json::parse(bytes);
    before["default_path"] = stored;
    if (saved != before) throw std::logic_error("save lost other members of the config");
}

// The editor's dock windows, as a layout file names them.
constexpr std::array<const char*, 6> editor_windows = {"Camera Move Widget", "Screen Display",  "Video Player",
                                                       "SceneGraph",         "Workspace Assets", "Object Properties"};

ImFontAtlas& shared_fonts() {
    static ImFontAtlas* fonts = [] {
        auto* atlas = new ImFontAtlas();  // lives as long as the process, shared by every context
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
        return atlas;
    }();
    return *fonts;
}

void draw_frame() {
    ImGui::NewFrame();
    for (const char* name : editor_windows) {
        ImGui::Begin(name);
        ImGui::TextUnformatted(name);
        ImGui::End();
    }
    ImGui::Render();
}

// As the full-screen layout does: the layout saved on entering is loaded back on leaving, between
// frames of the editor's windows.
void load_layout_file(std::string_view bytes) {
    const auto file = Account::fresh(Account::root() / "program") / "Init_Settings.ini";
    write_text(file, bytes);
    // A context of its own, current for this input only (the replay test may run beside others).
    struct OwnContext {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGuiContext* context = ImGui::CreateContext(&shared_fonts());
        OwnContext() { ImGui::SetCurrentContext(context); }
        ~OwnContext() {
            ImGui::DestroyContext(context);
            ImGui::SetCurrentContext(previous);
        }
    } own;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    draw_frame();
    if (!imgui::load_layout_settings(file)) throw std::logic_error("layout file not read");
    draw_frame();
    ImGui::SaveIniSettingsToDisk(file.string().c_str());
    if (!imgui::load_layout_settings(file)) throw std::logic_error("saved layout file not read");
    draw_frame();
}

}  // namespace

void read_settings_bytes(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const auto reader = static_cast<SettingsReader>(data[0] % static_cast<std::uint8_t>(SettingsReader::count));
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (reader) {
    case SettingsReader::win_settings: return read_settings_file("win_settings", bytes, utils::read_win_settings);
    case SettingsReader::offline_models:
        return read_settings_file("offline_models", bytes, utils::read_offline_models);
    case SettingsReader::editor_config: return read_editor_config(bytes);
    case SettingsReader::layout_ini: return load_layout_file(bytes);
    case SettingsReader::count: break;
    }
}

}  // namespace velmar::test
