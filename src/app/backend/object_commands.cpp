// Commands that add objects to the scene or write them out: sub-groups, a 3D model file and a
// skybox of six images.
#include "app/backend/app_backend.hpp"
#include "backend/binders/render_records.hpp"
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

std::vector<utils::Image> skybox_cube_faces(const std::array<utils::Image, 6>& faces) {
    // Given front, back, left, right, top, bottom; the cube's slots are +X, -X, +Y, -Y, +Z, -Z,
    // and the environment box shows +Z ahead of a camera at rotation 0 and +Y above it.
    constexpr std::array<std::size_t, 6> slot_face{3, 2, 4, 5, 0, 1};
    std::vector<utils::Image> slots;
    slots.reserve(6);
    for (const std::size_t face : slot_face) slots.push_back(faces[face]);
    return slots;
}

std::optional<std::string> AppBackend::create_skybox(const std::array<utils::Image, 6>& faces) {
    try {
        // The texture first: faces that make no cube map leave no object behind.
        const std::vector<utils::Image> images = skybox_cube_faces(faces);
        auto texture = assets_manager->texture_store().create_cube_texture("SkyBox Texture", images);
        if (!std::dynamic_pointer_cast<backend::ITextureCubeMapWrap>(texture)) return "SkyBox Texture Is No Cube Map";
        // Creates or replaces: the scene keeps one skybox object, and the old box's texture goes
        // with it.
        auto& scene = creation_context.scene();
        for (const auto& old : scene.scene().root_objects()) {
            const auto sky = std::dynamic_pointer_cast<engine::SkyboxComponent>(
                old->get_component(typeid(engine::SkyboxComponent)));
            if (old->name() != "SkyBox" || !sky) continue;
            if (sky->skybox().texture) assets_manager->texture_store().remove_texture(sky->skybox().texture);
            scene.remove_object(old);
            utils::app_logger()->info("SkyBox Replaced");
        }
        auto object = scene.create_object("SkyBox", nullptr);
        object->add_component(std::make_shared<engine::SkyboxComponent>(texture));
        utils::app_logger()->info("Syk Box Create");
        return std::nullopt;
    } catch (const std::exception& e) {
        utils::app_logger()->error("Skybox Create Failed {}", e.what());
        return std::string(e.what());
    }
}

}  // namespace velmar::vosk
