#pragma once
// Small editing tools shared by the property panels: a colour button with a popup picker, a
// light-colour picker that compares with the colour it had when opened, and a bounded slider.
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace velmar::ui {

using Color4 = std::array<float, 4>;

// A 60 x 60 colour button; its popup edits `color`. True when the picker changed it this frame.
bool color_picker_popup(Color4& color, std::string_view id);

// Opening the popup stores `color` into `previous`; the "Previous" button sets it back.
Color4 light_color_picker(std::string_view id, Color4 color, Color4& previous, std::string_view label, int index);

// {changed, value}; typed input is held to [minimum, maximum] as well.
std::pair<bool, float> float_slider(const std::string& label, float value, float maximum, float minimum);

}  // namespace velmar::ui
