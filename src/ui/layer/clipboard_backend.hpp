#pragma once
// Where the editor's clipboard text lives: the system clipboard through the window layer, or an
// in-memory one that tests can hold locked or fill with something that is not text.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace velmar::imgui {

// Each operation but open needs the clipboard opened by this caller. Text is UTF-8.
class IClipboardBackend {
public:
    virtual ~IClipboardBackend() = default;
    // One attempt; false while another holder has it open.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool has_text() = 0;
    virtual std::optional<std::string> text() = 0;
    virtual bool empty() = 0;
    virtual bool write_text(std::string_view text) = 0;
};

// The window layer's clipboard (SDL's UTF-8 text underneath).
std::shared_ptr<IClipboardBackend> make_system_clipboard();

class MemoryClipboard final : public IClipboardBackend {
public:
    bool open() override;
    void close() override;
    bool has_text() override;
    std::optional<std::string> text() override;
    bool empty() override;
    bool write_text(std::string_view text) override;

    // While held, every open fails, as when another program keeps the clipboard open.
    void hold(bool locked);
    // Content other than text, such as an image.
    void put_non_text();
    void put_text(std::string_view text);
    std::optional<std::string> content() const;
    int opens() const;

private:
    mutable std::mutex mutex_;
    bool held_ = false;
    bool is_open_ = false;
    bool non_text_ = false;
    std::optional<std::string> text_;
    int opens_ = 0;
};

}  // namespace velmar::imgui
