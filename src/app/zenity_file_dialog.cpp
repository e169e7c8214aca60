// The file and folder choosers as zenity child processes.
#include "app/file_dialog.hpp"

#include "platform/shell/programs.hpp"
#include "utils/files/path_names.hpp"
#include "utils/logging/app_logger.hpp"

#include <chrono>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace velmar::vosk {

const FileDialogType (&file_dialog_types())[10] {
    static const FileDialogType types[10] = {
        {"Word Document (*.doc)", "*.doc"},
        {"Web Page (*.htm; *.html)", "*.htm;*.html"},
        {"Text Document (*.txt)", "*.txt"},
        {"JSON file (*.json)", "*.json"},
        // The name keeps its "*fbx"; the pattern is the one that matches ".fbx" files only.
        {"3D Model (*.obj; *.stl; *.dae; *fbx; *.3ds)", "*.obj;*.stl;*.dae;*.fbx;*.3ds"},
        {"Orvanta Workspace (*.wbkt)", "*.wbkt"},
        {"Images (*.jpg; *.jpeg; *.png; *.bmp)", "*.jpg;*.jpeg;*.png;*.bmp"},
        {"Videos (*.mp4; *.avi; *.mkv; *.flv)", "*.mp4;*.avi;*.mkv;*.flv"},
        {"Orvanta SubGroup (*.sub_grp)", "*.sub_grp"},
        {"All Documents (*.*)", "*.*"},
    };
    return types;
}

namespace {

// zenity's filter: "NAME | PATTERN PATTERN ..."; its first filter is the one shown, so the
// requested type comes first and the others follow in table order.
std::string zenity_filter(const FileDialogType& type) {
    std::string text = std::string(type.name) + " |";
    std::istringstream patterns(type.patterns);
    for (std::string pattern; std::getline(patterns, pattern, ';');) text += " " + pattern;
    return "--file-filter=" + text;
}

class ZenityFileDialog final : public IFileDialog {
public:
    std::optional<std::string> run(const FileDialogRequest& request) override {
        std::vector<std::string> argv{"zenity", "--file-selection"};
        if (!request.title.empty()) argv.push_back("--title=" + request.title);
        // zenity opens in a folder given with a trailing slash (without, it preselects a file).
        if (!request.initial_folder.empty()) argv.push_back("--filename=" + utils::with_separator(request.initial_folder));
        if (request.pick_file) {
            const auto& types = file_dialog_types();
            const std::uint32_t first = request.file_type_index - 1;
            argv.push_back(zenity_filter(types[first]));
            for (std::uint32_t i = 0; i < 10; ++i)
                if (i != first) argv.push_back(zenity_filter(types[i]));
        } else {
            argv.emplace_back("--directory");
        }
        std::unique_ptr<shell::OutputProgram> program;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_) return std::nullopt;
            try {
                program = std::make_unique<shell::OutputProgram>(argv);
            } catch (const std::exception& e) {
                utils::app_logger()->error("File Dialog Not Started {}", e.what());
                return std::nullopt;
            }
            running_ = program.get();
        }
        shell::ProgramOutput out = program->wait();
        {
            std::lock_guard lock(mutex_);
            running_ = nullptr;
            if (cancelled_) return std::nullopt;
        }
        // 1 is a cancel; anything else but 0 a failure of zenity itself.
        if (out.exit_code != 0) {
            if (out.exit_code != 1) utils::app_logger()->error("File Dialog Failed {}", out.exit_code);
            return std::nullopt;
        }
        auto path = std::move(out.text);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        if (request.pick_file)
            utils::app_logger()->debug("Selected File: {}", path);
        else
            utils::app_logger()->debug("Selected Folder: {}", path);
        if (path.empty()) return std::nullopt;
        return path;
    }

    void cancel() override {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        // zenity ends on SIGTERM; the grace only guards against one that hangs.
        if (running_) running_->terminate(std::chrono::seconds(2));
    }

private:
    std::mutex mutex_;  // guards running_ (alive while set) and cancelled_
    shell::OutputProgram* running_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<IFileDialog> make_zenity_file_dialog() { return std::make_unique<ZenityFileDialog>(); }

}  // namespace velmar::vosk
