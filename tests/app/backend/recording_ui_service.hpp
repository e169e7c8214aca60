#pragma once
// A UI service that keeps what the back end asked of it.
#include "app/backend/ui_service.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace velmar::test {

struct RecordingUIService final : vosk::ui::IService {
    struct Shown {
        vosk::ui::NotificationInfo info;
        std::function<void(bool)> answer;
    };
    std::vector<Shown> shown;
    std::vector<std::string> saved_to, loaded_from;

    void show_input_box(const vosk::ui::InputBoxInfo&, std::function<void(std::vector<std::string>)>) override {}
    void disable_editor() override {}
    void enable_editor() override {}
    void show_notification(const vosk::ui::NotificationInfo& info, std::function<void(bool)> answer) override {
        shown.push_back({info, std::move(answer)});
    }
    void select_file(const vosk::ui::FileSelectCreateInfo&) override {}
    // Like a dock window, leaves a file of its own in the folder.
    void save_ui_state(std::string_view folder) override {
        saved_to.emplace_back(folder);
        std::ofstream(std::filesystem::path(folder) / "window.state") << "open=1\n";
    }
    void load_ui_state(std::string_view folder) override { loaded_from.emplace_back(folder); }

    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (auto& s : shown) out.push_back(s.info.title);
        return out;
    }
};

}  // namespace velmar::test
