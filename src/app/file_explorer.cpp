/*
 * Runs one dialog at a time on an async task: opening sets running_ and stores the future, and
 * polling collects the result, calls the handler and clears running_. The settings are copied into
 * the request, so a setter called meanwhile affects only the next dialog.
 */
#include "app/file_explorer.hpp"

#include "utils/logging/app_logger.hpp"

#include <chrono>

namespace velmar::vosk {

FileExplorer::FileExplorer(std::unique_ptr<IFileDialog> dialog) : dialog_(std::move(dialog)) {}

FileExplorer::~FileExplorer() {
    // An open dialog would hold the close up until the user answered it.
    dialog_->cancel();
    std::lock_guard lock(mutex_);
    if (pending_.valid()) pending_.wait();
}

void FileExplorer::set_filters(const std::vector<std::string>& filters) {
    std::string text;
    for (const auto& filter : filters) {
        // Appends from position 1 onwards, so {".json", ".txt"} becomes "json txt" once the last
        // blank is dropped.
        if (!filter.empty()) text.append(filter, 1);
        text += ' ';
    }
    if (!text.empty() && text.back() == ' ') text.pop_back();
    default_extension_ = std::move(text);
}

void FileExplorer::set_file_kind(std::int32_t kind) {
    if (kind >= 1 && kind <= 10) file_type_index_ = static_cast<std::uint32_t>(kind);
}

bool FileExplorer::open_file_explorer() {
    std::lock_guard lock(mutex_);
    if (running_ || pending_.valid()) {
        utils::app_logger()->info("File Explorer Busy");
        return false;
    }
    running_ = true;
    const FileDialogRequest request{pick_file_, file_type_index_, title_, initial_folder_};
    // The task holds a bare pointer to the dialog, which is why the destructor waits for it.
    pending_ = std::async(std::launch::async, [dialog = dialog_.get(), request] { return dialog->run(request); });
    return true;
}

void FileExplorer::poll_result() {
    if (!running_) return;
    std::optional<std::string> result;
    {
        std::lock_guard lock(mutex_);
        if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        try {
            result = pending_.get();
        } catch (const std::exception& e) {
            utils::app_logger()->error("File Dialog Failed {}", e.what());
        }
    }
    // Called after the lock is released, so a handler that calls open_file_explorer is told it is
    // busy instead of deadlocking. A dialog that threw arrives here as no choice.
    on_result_(result);
    utils::app_logger()->info("File Explorer Close");
    running_ = false;
}

}  // namespace velmar::vosk
