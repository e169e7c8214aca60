#pragma once
// One file or folder dialog at a time, run on a task of its own while the editor keeps drawing;
// a finished dialog's choice is handed over when the explorer is polled.
#include "app/file_dialog.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmar::vosk {

class FileExplorer {
public:
    using ResultHandler = std::function<void(const std::optional<std::string>&)>;

    explicit FileExplorer(std::unique_ptr<IFileDialog> dialog);
    // Ends an open dialog and waits for its task.
    ~FileExplorer();
    FileExplorer(const FileExplorer&) = delete;
    FileExplorer& operator=(const FileExplorer&) = delete;

    void set_title(const std::string& title) { title_ = title; }
    // Each filter without its first character, blank-separated: {".json"} gives "json".
    void set_filters(const std::vector<std::string>& filters);
    void set_pick_file(bool pick_file) { pick_file_ = pick_file; }
    // 1 to 10; any other value keeps the previous type.
    void set_file_kind(std::int32_t kind);
    // Empty: the chooser opens where it likes.
    void set_initial_folder(const std::string& folder) { initial_folder_ = folder; }
    void set_on_result(ResultHandler handler) { on_result_ = std::move(handler); }

    // False (nothing started) while an earlier dialog is still open.
    bool open_file_explorer();
    // Hands a finished dialog's result (a path or nothing) to the result handler.
    void poll_result();

    bool dialog_open() const { return running_; }
    std::uint32_t file_type_index() const { return file_type_index_; }
    const std::string& default_extension() const { return default_extension_; }

private:
    std::unique_ptr<IFileDialog> dialog_;
    std::uint32_t file_type_index_ = 1;
    std::string default_extension_ = "doc docx";
    ResultHandler on_result_ = [](const std::optional<std::string>&) {};
    bool pick_file_ = false;
    std::string title_;
    std::string initial_folder_;
    std::mutex mutex_;  // the pending result: opened on the main thread, polled on another
    std::future<std::optional<std::string>> pending_;
    std::atomic<bool> running_{false};
};

}  // namespace velmar::vosk
