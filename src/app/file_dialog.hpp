#pragma once
// The native file and folder choosers behind the editor's file explorer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velmar::vosk {

struct FileDialogRequest {
    bool pick_file = false;  // false: a folder chooser
    std::uint32_t file_type_index = 1;  // 1-based into file_dialog_types(), shown first
    std::string title;  // the dialog's title; empty: the chooser's own
    std::string initial_folder;  // where the chooser opens; empty: the chooser's own choice
};

class IFileDialog {
public:
    virtual ~IFileDialog() = default;
    // Blocks until the user confirms (the chosen path) or cancels (nothing); failures give nothing.
    virtual std::optional<std::string> run(const FileDialogRequest& request) = 0;
    // From another thread, when the program closes: ends an open dialog (its run gives nothing)
    // and keeps later ones from starting.
    virtual void cancel() {}
};

struct FileDialogType {
    const char* name;
    const char* patterns;  // ';'-separated; what the chooser matches, whatever the name shows
};

// The ten file types every file dialog offers, in order.
const FileDialogType (&file_dialog_types())[10];

// zenity in a child process ($PATH lookup, an argument vector, never a shell).
std::unique_ptr<IFileDialog> make_zenity_file_dialog();

}  // namespace velmar::vosk
