/*
 * Loads a workspace folder into the running scene and saves the scene back, turning standard
 * exceptions into failed results. A load takes the JSON reader when the folder has no "bin_data";
 * otherwise "master.json" must name the binary form. Both readers finish reading their tables
 * before replace_workspace swaps media, templates, stores and scene in a fixed order. Saving
 * writes the binary form only, and fills the stores from the scene before their tables are
 * written. The asset methods edit the same stores that the component serializers are given.
 */
#include "workspace/folder/workspace_manager.hpp"

#include "backend/wrappers/material.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/files/file_io.hpp"
#include "utils/files/input_stream.hpp"
#include "utils/files/atomic_file.hpp"
#include "utils/files/read_failure.hpp"
#include "workspace/assets/dev_obj_tables.hpp"
#include "workspace/folder/json_workspace.hpp"
#include "workspace/assets/material_records.hpp"
#include "workspace/objects/standard_serializers.hpp"
#include "sub_modules/surface_2d_template/template_2d_manager.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>

namespace velmar::workspace {

namespace fs = std::filesystem;

// Saved verbatim as the marker; load compares only the Save_Type value with "binary_1" and does
// not look at Spec_Ver.
const std::string_view binary_marker_text =
    "{\r\n    \"Save_Type\": \"binary_1\",\r\n    \"Spec_Ver\": \"0.0.1\"\r\n}\r\n";

namespace {

// The failure the log and the result both carry.
WorkspaceResult refused(std::string message) {
    // Logging comes first because the return moves the message out.
    utils::app_logger()->warn(message);
    return {false, std::move(message)};
}

}  // namespace

// The scene, resources, materials and media are held by reference and must outlive the manager.
// Members are initialised in the order the class declares them, and stores_ must stay ahead of
// pack_: the registering callback dereferences it. That order also destroys pack_ before the
// stores whose raw pointers its serializers were given.
WorkSpaceManager::WorkSpaceManager(IApp3DScene& scene, IResources& resources, backend::MaterialManager& materials,
                                   IMediaAssets& media, const Template2DWrap& templates)
    : scene_(scene),
      resources_(resources),
      materials_(materials),
      media_(media),
      templates_(templates),
      stores_(std::make_unique<vosk::DevObjStores>(vosk::make_dev_obj_stores(&resources, &materials))),
      pack_{scene, ComponentSerializerContainer([this](ComponentSerializerContainer& registry) {
                register_workspace_serializers(registry, stores_->meshes.get(), stores_->textures.get(),
                                               stores_->materials.get());
            })} {
    // templates() dereferences the container without a check, so a null one is refused before any
    // call can reach it.
    if (templates_.container == nullptr) throw std::invalid_argument("No 2D Template Container");
}

WorkSpaceManager::~WorkSpaceManager() { utils::app_logger()->debug("Workspace Manager Destruct"); }

WorkspaceResult WorkSpaceManager::load(std::string_view folder_text, const ErrorCallback& on_error) {
    auto& log = *utils::app_logger();
    try {
        const fs::path folder(folder_text);
        // One query serves both checks below. A missing path is an ordinary status here, while
        // other failures, such as a denied access, throw and end in the handlers.
        const auto status = fs::status(folder);
        if (!fs::exists(status)) {
            return refused(fmt::format("Given path \"{}\" does not exist. Not Loading Workspace", folder_text));
        }
        if (!fs::is_directory(status)) {
            return refused(fmt::format("Given path \"{}\" is not a directory. Not Loading Workspace", folder_text));
        }
        // The presence of "bin_data" alone picks the form: a folder without it is read as JSON
        // even if its "master.json" holds the binary marker.
        if (!fs::exists(folder / "bin_data")) {
            log.info("Load Using JSON");
            return load_workspace_json(folder, on_error);
        }
        const bool binary = utils::reading_file("master.json", [&] {
            const auto marker = nlohmann::json::parse(utils::read_file((folder / "master.json").c_str()));
            // The key is tested before it is indexed because [] on a const JSON object requires
            // the key to exist. A Save_Type that is not a string makes get_ref throw, so it ends
            // as an exception rather than as false.
            return marker.is_object() && marker.contains("Save_Type") &&
                   marker["Save_Type"].get_ref<const std::string&>() == "binary_1";
        });
        if (!binary) return refused(fmt::format("Given path \"{}\" Workspace is corrupted", folder_text));
        log.info("Load Using JSON and BINARY");
        return load_workspace_binary(folder, on_error);
    } catch (const std::exception& e) {
        log.error("Error in Loading Workspace {}", e.what());
        return {false, e.what()};
    } catch (...) {
        log.error("Unknown error in Loading Workspace");
        return {false, "Unknown error"};
    }
}

WorkspaceResult WorkSpaceManager::load_workspace_binary(const fs::path& folder, const ErrorCallback& on_error) {
    // The whole table stream is read and checked before anything of the open workspace goes, so a
    // file that cannot be read leaves the scene as it was.
    struct Read {
        // Without a value the template step is skipped and the templates stay as the reset left
        // them.
        std::optional<std::string> template_text;
        DevObjTables device;
        ObjectTables objects;
    };
    auto read = utils::reading_file("bin_data", [&] {
        std::ifstream file(folder / "bin_data", std::ios::binary);
        if (!file) throw std::runtime_error("Cannot Open File");
        utils::reader::InputStream in(file);
        Read tables;
        // The three reads share one stream position, so their order must match the writes in
        // save_workspace_binary: template block, device tables, object tables.
        tables.template_text = read_template_block(in);
        tables.device = read_dev_obj_table_stream(*stores_, in, resource_factories(resources_));
        tables.objects = read_object_table_stream(in);
        return tables;
    });
    replace_workspace(folder, on_error, [&] {
        // The templates were reset just before this runs. A text that does not load is only
        // logged, and the load goes on and still reports success.
        if (read.template_text && !templates().load_text(*read.template_text)) {
            utils::app_logger()->error("Error in Loading Template 2D");
        }
        // The device objects go in first because the component serializers work with the mesh,
        // texture and material stores filled here.
        apply_dev_obj_tables(*stores_, std::move(read.device));
        apply_object_tables(pack_, std::move(read.objects), on_error);
    });
    return {true, "Load Successful"};
}

WorkspaceResult WorkSpaceManager::load_workspace_json(const fs::path& folder, const ErrorCallback& on_error) {
    // The callback below moves this data away, so it can be run only once per load, which is what
    // replace_workspace does.
    auto read = read_json_workspace(*stores_, folder);
    replace_workspace(folder, on_error,
                      [&] { apply_json_workspace(*stores_, pack_, std::move(read), on_error); });
    return {true, "Load Successful"};
}

// Nothing here undoes an earlier step when a later one throws, so `apply` should only work on
// input that was already read and checked.
void WorkSpaceManager::replace_workspace(const fs::path& folder, const ErrorCallback& on_error,
                                         const std::function<void()>& apply) {
    // The media assets read all their files before they change: a damaged one fails the load here
    // with the open workspace whole.
    media_.load(folder, on_error);
    // The reset has to come before apply, which may load the new template text into this
    // container.
    templates().reset_manager();
    apply();
    // This must follow apply, which brings in the surfaces that hold templates; run earlier, it
    // would find none of them held. Extensions come last and so load against the finished scene.
    drop_unshown_templates();
    load_extensions(folder);
}

// A template no surface of the loaded scene shows would only play in the background (older saves
// kept the templates of deleted surfaces).
void WorkSpaceManager::drop_unshown_templates() {
    // A container may have no manager, and then there is nothing to drop.
    if (auto* manager = templates().template_manager()) manager->drop_unheld();
}

void WorkSpaceManager::load_extensions(const fs::path& folder) {
    for (const auto& extension : extensions_) {
        utils::app_logger()->info("Ext Load {}", extension->name);
        const auto path = folder / "ext" / extension->name;
        // An extension without a folder, as in a workspace saved before it was added, is skipped
        // and its load is not called.
        if (fs::exists(path)) extension->load(path);
    }
}

WorkspaceResult WorkSpaceManager::save(std::string_view folder) {
    try {
        return save_workspace_binary(fs::path(folder));
    } catch (const std::exception& e) {
        utils::app_logger()->error("Error in Saving Workspace {}", e.what());
        return {false, e.what()};
    }
}

WorkspaceResult WorkSpaceManager::save_workspace_binary(const fs::path& folder) {
    auto& log = *utils::app_logger();
    fs::create_directories(folder);

    // Serializing the components first puts every mesh, material and texture they use into the
    // stores, and the materials' textures go in next: the tables then hold all they refer to.
    const auto objects = prepare_object_tables(pack_);
    add_material_textures(*stores_->materials, *stores_->textures, *stores_->samplers);

    utils::AtomicFileWriter bin(folder / "bin_data");
    write_template_block(bin, templates().save_text());
    // A failed table write comes back as a result, not an exception. Returning here leaves before
    // either commit.
    if (auto result = write_dev_obj_tables(*stores_, bin); !result.ok) {
        log.error(result.message);
        return result;
    }
    write_object_tables(objects, bin);
    bin.finish();

    log.info("Saving {}", (folder / "master.json").string());
    utils::AtomicFileWriter marker(folder / "master.json");
    marker.write(binary_marker_text);
    marker.finish();

    media_.save(folder);
    for (const auto& extension : extensions_) {
        log.info("Ext Save {}", extension->name);
        const auto path = folder / "ext" / extension->name;
        // The folder is made even when the extension writes nothing into it, so a later load finds
        // it and calls the extension.
        fs::create_directories(path);
        extension->save(path);
    }

    // Both commits wait until the tables, the marker, the media and the extensions are written; an
    // exception or early return above reaches neither.
    bin.commit();
    marker.commit();
    log.debug("Workpace Saved");
    return {true, "Save Successful"};
}

// The material manager answers with a weak reference. If it is already empty the store is left
// alone, and only the log tells the caller.
void WorkSpaceManager::add_material(const std::string& name) {
    if (const auto made = materials_.create_default_material(name); made.lock()) {
        stores_->materials->add(made);
        utils::app_logger()->info("{} added to Material", name);
    } else {
        utils::app_logger()->warn("Material {} not added", name);
    }
}

void WorkSpaceManager::add_texture(const std::shared_ptr<backend::ITextureWrapper>& texture) {
    if (!texture) {
        utils::app_logger()->error("Texture Added is Empty");
        return;
    }
    stores_->textures->add(texture);
}

// The material is not changed: it only has to be alive, and it names the log lines. The texture is
// used without a null check, so callers must pass one. A sampler already set on it is replaced.
std::shared_ptr<backend::ISamplerWrap> WorkSpaceManager::create_texture_sampler(
    const std::weak_ptr<backend::Material>& reference, const std::shared_ptr<backend::ITextureWrapper>& texture) {
    auto& log = *utils::app_logger();
    const auto material = reference.lock();
    if (!material) {
        log.debug("Material Not Available to Create Sampler");
        return nullptr;
    }
    // The default description is the standard one: linear, wrap, lod 0 to 0.25, border colour 3.
    auto sampler = resources_.create_sampler(backend::SamplerDesc{});
    if (!sampler) {
        log.debug("Problem creating sampler for texture {} in material {}. Not creating sampler", texture->name(),
                  material->name());
        return nullptr;
    }
    texture->set_sampler(sampler);
    log.debug("Sampler Create for Texture {} in material {}", texture->name(), material->name());
    return sampler;
}

// The lock only serves the log line; the store is asked to remove an expired reference too. The
// material manager is not told.
void WorkSpaceManager::remove_material(const std::weak_ptr<backend::Material>& reference) {
    if (const auto material = reference.lock()) {
        utils::app_logger()->info("Remove Material {} from Assets", material->name());
    }
    stores_->materials->remove(reference);
}

void WorkSpaceManager::remove_texture(const std::shared_ptr<backend::ITextureWrapper>& texture) {
    if (!texture) return;
    utils::app_logger()->info("Texture {} Removing From Assets", texture->name());
    stores_->textures->remove(texture);
}

// An expired reference is ignored without a log line. The new name goes through the material
// manager, not the store.
void WorkSpaceManager::rename_material(const std::weak_ptr<backend::Material>& reference, std::string_view name) {
    if (const auto material = reference.lock()) materials_.rename_material(*material, std::string(name));
}

}  // namespace velmar::workspace
