#pragma once
// The editor's answers to a media creator's questions: each question becomes a modal popup on
// the popup queue, and the asking (worker) thread waits until the user has answered.
#include "media/core/creator.hpp"
#include "ui/layer/input_text_buf.hpp"
#include "ui/popups/popup.hpp"

#include <atomic>
#include <future>
#include <mutex>

namespace velmar::ui {

class SourceCreatorImQuery final : public vosk::source_creator::IQuery {
public:
    explicit SourceCreatorImQuery(PopupContext& popups) : popups_(&popups) {}

    std::optional<std::string> ask_value() override { return std::nullopt; }
    // Never from the UI thread: they block until the popup is answered. A popup torn down
    // unanswered (at shutdown) makes them throw std::future_error (broken promise).
    std::optional<std::string> ask_file() override;
    std::optional<std::size_t> ask_choice(const std::vector<std::string>& choices) override;
    void reserved() override {}
    // True once a popup was torn down unanswered: the queue may be gone, so the creation's
    // completion must leave it alone.
    bool abandoned() const { return abandoned_; }

private:
    template <class T>
    T wait_for_answer(std::future<T>& future);

    PopupContext* popups_;
    std::atomic<bool> abandoned_{false};
};

class FileSelectPopUp final : public IPopUp {
public:
    static constexpr std::size_t path_bytes = 300;

    explicit FileSelectPopUp(std::promise<std::optional<std::string>> answer);
    void exec_code() override;

private:
    // Written by the file dialog's thread; the dialog's result is dropped once the popup is gone.
    struct Chosen {
        std::mutex mutex;
        im::InputTextBuf<path_bytes> path;
    };
    void answer(std::optional<std::string> value);

    std::promise<std::optional<std::string>> answer_;
    std::shared_ptr<Chosen> chosen_ = std::make_shared<Chosen>();
    bool answered_ = false;
};

class SelectPopUp final : public IPopUp {
public:
    SelectPopUp(std::vector<std::string> options, std::promise<std::optional<std::size_t>> answer);
    void exec_code() override;

private:
    void answer(std::optional<std::size_t> value);

    std::vector<std::string> options_;
    std::promise<std::optional<std::size_t>> answer_;
    bool answered_ = false;
};

}  // namespace velmar::ui
