#pragma once
// The crop filter's panel: screen-resolution presets and free editing of the rectangle.
#include <map>
#include <string>

#include "filter_framework/filter_exec_ui.hpp"
#include "kadrel/kadrel.hpp"

namespace velmar::v_filter {

using CropPreset = CropRect;

class FilterUI : public TFilterExecUI<Kadrel> {
public:
    FilterUI();

    using TFilterExecUI<Kadrel>::exec_ui;
    void exec_ui(Kadrel* filter) override;
    std::string name() const override;

    // A click on a preset of the box: it becomes the selection and the "Custom" entry, and the
    // filter's rectangle when it fits the filter's last frame. `local` is the panel's working copy.
    void choose_preset(const std::string& label, Kadrel& filter, CropRect& local);

    const std::map<std::string, CropPreset>& preset_table() const { return presets; }
    const std::string& selection() const { return selected; }

private:
    std::map<std::string, CropPreset> presets;
    std::string selected = "Custom";
};

}  // namespace velmar::v_filter
