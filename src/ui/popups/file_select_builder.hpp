#pragma once
// Opens the native dialog and passes on the chosen path only when the user confirmed a choice.
#include "app/backend/file_select.hpp"

#include <functional>
#include <memory>
#include <string>

namespace velmar::vosk {
class IAppService;
}

namespace velmar::ui::_convert {

struct FileSelectBuilder {
    std::shared_ptr<vosk::IAppService> service;
    // Blank but for the dialog's default file type; callers set the title and the kind.
    vosk::ui::FileSelectCreateInfo info{.title = {}, .pick_file = false, .initial_folder = {}, .filters = {}, .kind = 6};
    std::function<void(std::string)> on_selected;

    // Returns at once; on_selected runs on the dialog's thread.
    void open_file_explorer() const;
};

}  // namespace velmar::ui::_convert
