#pragma once
// The editor of one render material: name, kind, colours, diffuse and specular textures with
// their samplers, shininess. Changes go straight into the material or through the workspace's
// asset stores.
#include "ui/layer/input_text_buf.hpp"

#include <memory>
#include <string>

namespace velmar::backend {
class ITextureWrapper;
class Material;
}  // namespace velmar::backend
namespace velmar::assets {
class ITextureStore;
}
namespace velmar::vosk {
class IAppService;
}

namespace velmar::ui {

// A button that opens popup `popup_id`, listing every texture of the store; the texture chosen
// in this frame, or empty.
std::shared_ptr<backend::ITextureWrapper> texture_chooser(const std::string& label, const std::string& popup_id,
                                                          assets::ITextureStore& store);

class MaterialEditor {
public:
    explicit MaterialEditor(std::shared_ptr<vosk::IAppService> app) : app(std::move(app)) {}

    // Once per frame; a material that is gone draws nothing.
    void draw(const std::weak_ptr<backend::Material>& material);

    bool is_editing() const { return editing; }
    std::string typed_name() const { return new_name.str(); }

private:
    struct TextureSlot;
    void draw_name(const std::shared_ptr<backend::Material>& material);
    void draw_colors(backend::Material& material);
    void draw_texture(const std::shared_ptr<backend::Material>& material, const TextureSlot& slot);

    std::shared_ptr<vosk::IAppService> app;
    im::InputTextBuf<150> new_name;
    bool editing = false;
};

}  // namespace velmar::ui
