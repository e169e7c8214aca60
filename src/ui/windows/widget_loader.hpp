#pragma once
// The editor's dock windows are made in one place, so the UI context knows no widget class.
#include <memory>

namespace velmar::vosk {
class IAppService;
}
namespace velmar::vosk::vid {
class IFltCreator;
}

namespace velmar::ui {

class LayoutManager;
class PopupContext;

class ImWidgetLoader {
public:
    virtual ~ImWidgetLoader() = default;
    virtual void load_widgets(const std::shared_ptr<vosk::IAppService>& app_service, LayoutManager& layouts,
                              PopupContext& popups, const std::shared_ptr<vosk::vid::IFltCreator>& flt_creator) = 0;
};

// Registers the standard widgets in their fixed order.
std::unique_ptr<ImWidgetLoader> make_std_widget_loader();

}  // namespace velmar::ui
