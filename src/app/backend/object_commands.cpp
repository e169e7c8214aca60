// Commands that add objects to the scene: a 3D model file and a skybox of six images.
#include "app/backend/app_backend.hpp"
#include "backend/texture_handles.hpp"
#include "engine/skybox_component.hpp"
#include "utils/app_logger.hpp"

#include <fmt/format.h>

#include <vector>

namespace velmar::vosk {

void AppBackend::import_3D_obj(const std::filesystem::path& file) {
    try {
        PrimitiveFactory factory(creation_context, default_material);
        auto object = factory.import_3d_model_file(file);
        if (object) {
            notify({"Imported Object Done", fmt::format("Object Import From {} Done", file.string()), "OK", std::nullopt});
        } else {
            notify({"Import Object Failed", fmt::format("Object Import From {} Failed", file.string()), "OK",
                    std::nullopt});
        }
    } catch (const std::exception& e) {
        utils::app_logger()->error("Object Import From {} Failed {}", file.string(), e.what());
        notify({"Import Failed", e.what(), "OK", std::nullopt});
    }
}

void AppBackend::create_skybox(const std::array<utils::Image, 6>& faces) {
    try {
        auto object = creation_context.scene().create_object("SkyBox", nullptr);
        const std::vector<utils::Image> images(faces.begin(), faces.end());
        auto texture = assets_manager->texture_store().create_cube_texture("SkyBox Texture", images);
        // Faces that do not make a cube map leave the object without a skybox.
        if (std::dynamic_pointer_cast<backend::ITextureCubeMapWrap>(texture)) {
            object->add_component(std::make_shared<engine::SkyboxComponent>(texture));
            utils::app_logger()->info("Syk Box Create");
        }
    } catch (const std::exception& e) {
        utils::app_logger()->error("Skybox Create Failed {}", e.what());
        notify({"Import Failed", e.what(), "OK", std::nullopt});
    }
}

}  // namespace velmar::vosk
