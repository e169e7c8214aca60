#pragma once
// "Workspace Assets": the open workspace's materials, textures, meshes and media sources and sinks
// by category, with the dialogs that add and edit them. The widget keeps no asset: every list is
// read again from the stores and the media tables each frame.
#include "ui/popups/ui_event.hpp"
#include "ui/layer/input_text_buf.hpp"
#include "ui/popups/media_create_popups.hpp"
#include "ui/layer/widget_window.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::assets {
class AssetsManager;
}

namespace velmar::ui {

class MaterialEditor;

class AssetsUI final : public WidgetInterface {
public:
    enum Category : std::uint8_t {
        materials = 0,
        textures = 1,
        meshes = 2,
        media_sources = 4,
        media_sinks = 5,
        media_players = 6,
        media_streamers = 7,
    };

    // Without `media` the media lists go through the back end's media assets.
    explicit AssetsUI(std::string_view name, std::optional<MediaCreationAccess> media = std::nullopt);
    ~AssetsUI() override;

    void run_widgets() override;

    // The image dialog's answer, on the dialog's thread: the buffers take it at the next frame.
    void on_texture_chosen(std::string path);

    std::uint8_t shown_category() const { return category; }
    std::string chosen_texture_path() const { return texture_path.str(); }
    std::string chosen_texture_name() const { return texture_name.str(); }
    std::string chosen_material_type() const { return material_type.str(); }

private:
    assets::AssetsManager* assets_manager();
    MediaCreationAccess media_access();
    void take_chosen_image();
    void draw_categories();
    void draw_category_values();

    void add_new_material();
    void add_new_texture();
    void confirm_texture();
    void list_materials();
    void list_textures();
    void list_meshes();
    void list_sources();
    void list_sinks();

    im::InputTextBuf<300> texture_path;
    im::InputTextBuf<100> texture_name;
    std::vector<std::string> material_types{"default", "emissive"};
    im::InputTextBuf<30> material_type{"default"};
    im::InputTextBuf<100> material_name{"SampleMat1"};
    std::uint8_t category = materials;
    std::unique_ptr<MaterialEditor> material_editor;

    UIEvent<std::string> chosen_image_;
    std::optional<MediaCreationAccess> media_;
};

}  // namespace velmar::ui
