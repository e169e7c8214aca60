#pragma once
// The small standard popups: a message, a question with one or two answers, a box of text
// fields, the texture rename dialog and the property editor of a media source. All are modal.
#include "app/backend/ui_service.hpp"
#include "media/core/creator.hpp"
#include "ui/layer/input_text_buf.hpp"
#include "ui/popups/popup.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::backend {
class ITextureWrapper;
}

namespace velmar::ui {

// The requests are declared below the editor UI, where the back end shows them from.
using vosk::ui::InputBoxInfo;
using vosk::ui::InputField;
using vosk::ui::NotificationInfo;

namespace std_popups {

class InfoPopUp final : public IPopUp {
public:
    InfoPopUp(std::string_view name, std::string_view message) : IPopUp(name, true), message_(message) {}
    void exec_code() override;

private:
    std::string message_;
};

}  // namespace std_popups

// Level 0 names the popup "info", 1 "warn", anything else "error".
std::unique_ptr<IPopUp> make_info_popup(std::string_view message, int level);

class NotificationBox final : public IPopUp {
public:
    NotificationBox(NotificationInfo info, std::function<void(bool)> on_answer);
    void exec_code() override;

private:
    NotificationInfo info_;
    std::function<void(bool)> on_answer_;
};

class InputBoxPopUp final : public IPopUp {
public:
    static constexpr std::size_t field_bytes = 100;

    InputBoxPopUp(InputBoxInfo info, std::function<void(std::vector<std::string>)> on_result);
    void exec_code() override;

private:
    InputBoxInfo info_;
    std::vector<im::InputTextBuf<field_bytes>> texts_;
    std::function<void(std::vector<std::string>)> on_result_;
};

class EditTexturePopUp final : public IPopUp {
public:
    explicit EditTexturePopUp(std::shared_ptr<backend::ITextureWrapper> texture);
    void exec_code() override;

private:
    std::shared_ptr<backend::ITextureWrapper> texture_;
    im::InputTextBuf<100> buffer_;
};

// How a property editor reaches one media source. The read gives nothing once the source is gone.
struct MediaSourceEntry {
    std::function<std::optional<vosk::MSourceType>()> read_source;
    std::function<void(const vosk::MSourceType&)> write_source;
};

// Edits the text properties of the source's record and writes the record back every frame.
class EditMSourcePopUp final : public IPopUp {
public:
    explicit EditMSourcePopUp(MediaSourceEntry entry);
    void exec_code() override;

private:
    MediaSourceEntry entry_;
};

}  // namespace velmar::ui
