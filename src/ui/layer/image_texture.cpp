/*
 * Creates a texture through the installed render back end and uploads the image.
 */
#include "ui/layer/image_texture.hpp"

#include "backend/system/render_backend.hpp"
#include "engine/core/render_backend_holder.hpp"

namespace velmar::ui {

std::shared_ptr<backend::ITexture2DWrap> image_texture(const std::string& name, const utils::Image& image) {
    auto* render = engine::render_backend();
    if (!render) return nullptr;
    auto texture = render->create_texture_2d({name, image.meta});
    // A failed creation skips the upload and passes the null on.
    if (texture) texture->update(image);
    return texture;
}

}  // namespace velmar::ui
