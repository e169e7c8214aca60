// Commands that add objects to the scene or write them out: sub-groups, a 3D model file and a
// skybox of six images.
#include "app/backend/app_backend.hpp"
#include "backend/core/texture_handles.hpp"
#include "engine/components/skybox_component.hpp"
#include "utils/logging/app_logger.hpp"

#include <fmt/format.h>

#include <vector>

namespace velmar::vosk {

void AppBackend::export_selected_obj_sub_group(const std::filesystem::path& base) {
    const auto selected = editor_canvas.selected_object.lock();
    if (!selected) return notify({"Export Failed", "No Object Selected", "OK", std::nullopt});
    const auto target = fmt::format("{}.sub_grp", base.string());
    try {
        if (creation_context.export_sub_group_to_file(target, {selected})) {
            return notify({"Export Success", fmt::format("Obj Saved to {}", target), "Done", std::nullopt});
        }
        notify({"Export Failed", fmt::format("Cannot Write {}", target), "OK", std::nullopt});
    } catch (const std::exception& e) {
        utils::app_logger()->error("SubGroup Export to {} Failed {}", target, e.what());
        notify({"Export Failed", e.what(), "OK", std::nullopt});
    }
}

void AppBackend::import_obj_sub_group(const std::filesystem::path& file) {
    try {
        if (creation_context.import_sub_group_from_file(file)) {
            return notify({"Import Success", "SubGroup Import Done", "Done", std::nullopt});
        }
        notify({"Import Failed", "SubGroup Import Failed", "OK", std::nullopt});
    } catch (const std::exception& e) {
        utils::app_logger()->error("SubGroup Import {} Failed {}", file.string(), e.what());
        notify({"Import Failed", fmt::format("SubGroup Import Failed: {}", e.what()), "OK", std::nullopt});
    }
}

bool AppBackend::import_obj_sub_group(std::span<const std::byte> bytes, bool notify_user) {
    bool ok = false;
    try {
        ok = creation_context.import_sub_group(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception& e) {
        utils::app_logger()->error("SubGroup Import Failed {}", e.what());
    }
    if (notify_user) {
        if (ok) notify({"Import Success", "SubGroup Import Done", "Done", std::nullopt});
        else notify({"Import Failed", "SubGroup Import Failed", "OK", std::nullopt});
    }
    return ok;
}

void AppBackend::import_3D_obj(const std::filesystem::path& file) {
    ModelImportJob job(file);
    job.run();
    finish_3D_import(job);
}

std::shared_ptr<ModelImportJob> AppBackend::start_3D_import(const std::filesystem::path& file) {
    auto job = std::make_shared<ModelImportJob>(file);
    utils::app_logger()->info("Reading 3D Object {}", file.string());
    // The manager keeps its tasks to the end: the task lets go of the job (and of a model read for
    // a cancelled import) once the read has ended.
    background_tasks.add_task("Model Import", [job]() mutable {
        job->run();
        job.reset();
    });
    return job;
}

void AppBackend::finish_3D_import(const ModelImportJob& job) {
    const auto& file = job.file();
    try {
        const auto imported = job.read() ? creation_context.add_3d_model(*job.read(), file.string())
                                         : ModelImport{nullptr, job.error()};
        if (imported.root) {
            notify({"Imported Object Done", fmt::format("Object Import From {} Done", file.string()), "OK", std::nullopt});
        } else {
            notify({"Import Object Failed", fmt::format("Object Import From {} Failed: {}", file.string(), imported.refusal),
                    "OK", std::nullopt});
        }
    } catch (const std::exception& e) {
        utils::app_logger()->error("Object Import From {} Failed {}", file.string(), e.what());
        notify({"Import Failed", e.what(), "OK", std::nullopt});
    }
}

std::optional<std::string> AppBackend::create_skybox(const std::array<utils::Image, 6>& faces) {
    try {
        // The texture first: faces that make no cube map leave no object behind.
        const std::vector<utils::Image> images(faces.begin(), faces.end());
        auto texture = assets_manager->texture_store().create_cube_texture("SkyBox Texture", images);
        if (!std::dynamic_pointer_cast<backend::ITextureCubeMapWrap>(texture)) return "SkyBox Texture Is No Cube Map";
        auto object = creation_context.scene().create_object("SkyBox", nullptr);
        object->add_component(std::make_shared<engine::SkyboxComponent>(texture));
        utils::app_logger()->info("Syk Box Create");
        return std::nullopt;
    } catch (const std::exception& e) {
        utils::app_logger()->error("Skybox Create Failed {}", e.what());
        return std::string(e.what());
    }
}

}  // namespace velmar::vosk
