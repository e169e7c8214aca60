#pragma once
// What a workspace save and load need of the 2D templates: the current template manager's text
// block, and a fresh manager on every load.
#include <string>
#include <string_view>

namespace velmar::interf_2D {
class Template2DSourceManager;
}

namespace velmar::workspace {

class ITemplate2DContainer {
public:
    virtual ~ITemplate2DContainer() = default;
    // Destroys the current templates and installs an empty manager.
    virtual void reset_manager() = 0;
    virtual std::string save_text() = 0;
    // Replaces the templates with those of the block; false when the block is not valid.
    virtual bool load_text(std::string_view text) = 0;
    // The current manager, which the template surfaces' serializer matches names in; null when
    // the container keeps no templates of its own.
    virtual interf_2D::Template2DSourceManager* template_manager() { return nullptr; }
};

// A handle of the application's one container; never null.
struct Template2DWrap {
    ITemplate2DContainer* container = nullptr;
};

// Keeps the block as text: a workspace's templates survive a save and load unchanged until the
// template subsystem reads them.
class TextTemplate2DContainer final : public ITemplate2DContainer {
public:
    void reset_manager() override { text_ = empty_text; }
    std::string save_text() override { return text_; }
    bool load_text(std::string_view text) override {
        if (text.substr(0, text.find('\n')) != "version=0.1") return false;
        text_ = std::string(text);
        return true;
    }

    // What the template manager writes for no templates: the version line and a count of 0.
    static constexpr std::string_view empty_text{"version=0.1\n\0\0\0\0", 16};

private:
    std::string text_{empty_text};
};

}  // namespace velmar::workspace
