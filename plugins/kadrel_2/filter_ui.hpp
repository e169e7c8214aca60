#pragma once
// The second crop filter's panel: aspect presets between a header and a footer band, fixed
// rectangles, and free editing of the rectangle.
#include <cstdint>
#include <map>
#include <string>

#include "filter_framework/filter_exec_ui.hpp"
#include "kadrel_2/kadrel2.hpp"

namespace velmar::v_filter {

struct ResolutionPreset {
    enum Kind : std::int32_t { rectangle = 0, aspect = 1 };
    // Anchor values of an aspect preset; any other value keeps the filter's coordinate.
    static constexpr std::int32_t at_start = 0;
    static constexpr std::int32_t centred = 1;

    std::int32_t kind = rectangle;
    // Aspect: the ratio (width part, height part). Rectangle: the top-left (x, y).
    std::int32_t first[2] = {0, 0};
    // Aspect: the anchor (horizontal, vertical). Rectangle: the dimension (w, h).
    std::int32_t second[2] = {0, 0};
};

class FilterUI : public TFilterExecUI<Kadrel2> {
public:
    FilterUI();

    using TFilterExecUI<Kadrel2>::exec_ui;
    void exec_ui(Kadrel2* filter) override;
    std::string name() const override;

    // A click on a preset of the box.
    void choose_preset(const std::string& label, Kadrel2& filter);
    // The band offsets; either change applies the selected preset again.
    void set_header_offset(std::int32_t value, Kadrel2& filter);
    void set_footer_offset(std::int32_t value, Kadrel2& filter);
    // Fits the selected preset into the filter's last frame size, keeps the result as the
    // "Custom" entry and writes it to the filter when it fits.
    void apply_selected_preset(Kadrel2& filter);

    const std::map<std::string, ResolutionPreset>& preset_table() const { return presets; }
    const std::string& selection() const { return selected; }

private:
    CropRect preset_rect(const ResolutionPreset& preset, const Kadrel2& filter) const;

    std::map<std::string, ResolutionPreset> presets;
    std::string selected = "Custom";
    std::int32_t footer_offset = 0;
    std::int32_t header_offset = 0;
};

}  // namespace velmar::v_filter
