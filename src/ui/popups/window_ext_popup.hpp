#pragma once
// "Presentation Window Size": a window size from named display presets or typed in. Nothing
// reads the size yet; "Close" clears it.
#include "ui/popups/popup.hpp"
#include "utils/images/image_meta.hpp"

#include <map>
#include <string>
#include <utility>

namespace velmar::ui {

class WindowExtPopUp final : public IPopUp {
public:
    WindowExtPopUp();
    void exec_code() override;

    utils::ImgSize chosen_size() const { return size; }
    const std::string& selected() const { return selected_label; }
    const std::map<std::string, std::pair<int, int>>& preset_list() const { return presets; }

private:
    utils::ImgSize size{1920, 1080};
    std::map<std::string, std::pair<int, int>> presets;
    std::string selected_label = "FHD, 1920x1080";
};

}  // namespace velmar::ui
