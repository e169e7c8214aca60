#include "ui/popups/file_select_builder.hpp"

#include "ui/layer/app_service.hpp"

namespace velmar::ui::_convert {

void FileSelectBuilder::open_file_explorer() const {
    if (!service) return;
    service->select_file(info, [on_selected = on_selected](vosk::ui::FileRetInfo&& result) {
        if (result.ok && on_selected) on_selected(std::move(result.path));
    });
}

}  // namespace velmar::ui::_convert
