#pragma once
// A texture of the installed render back end holding one image, for popups that show pictures.
#include "backend/core/texture_handles.hpp"
#include "utils/images/image.hpp"

#include <memory>
#include <string>

namespace velmar::ui {

// Null without a render back end or when the texture cannot be made.
std::shared_ptr<backend::ITexture2DWrap> image_texture(const std::string& name, const utils::Image& image);

}  // namespace velmar::ui
