#pragma once
// "Pipe": the property panel of a pipe component. It lists the pipe's own filters with a small
// control panel for each kind it knows, deletes filters, and opens the popups that add recordings.
#include "ui/panels/component_ui.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace velmar::backend {
class IPipeFilter;
}
namespace velmar::engine {
class PipeComponent;
}

namespace velmar::ui {

class IPopUp;
class PopupContext;

// Filter name to the panel that draws its controls.
using PipeUIFilterRegister = std::map<std::string, std::function<void(backend::IPipeFilter*)>>;

// Adds the panels of "Video Recorder" and "Window Ext Filter"; names already present keep theirs.
void Load_PipeUI_Filters(PipeUIFilterRegister& filters);

class Pipe final : public IUI<engine::PipeComponent> {
public:
    using PopupContextFn = std::function<PopupContext*()>;
    // Makes the "Presentation Window Size" popup that "External Window" opens.
    using PopupMaker = std::function<std::unique_ptr<IPopUp>()>;

    // Without a window-size maker, "External Window" opens nothing.
    explicit Pipe(PopupContextFn popup_context_fn, PopupMaker window_size_popup = {});

    void render(const std::shared_ptr<engine::PipeComponent>& component) override;

private:
    void push(std::unique_ptr<IPopUp> popup);

    PopupContextFn popup_context_fn;
    PipeUIFilterRegister filter_uis;
    PopupMaker window_size_popup;
};

}  // namespace velmar::ui
