#include "model_io/sub_groups/sub_group_stream.hpp"

#include "engine/core/render_backend_holder.hpp"
#include "model_io/sub_groups/sub_group_log.hpp"
#include "model_io/sub_groups/sub_group_object_tables.hpp"
#include "model_io/sub_groups/sub_group_resource_tables.hpp"
#include "workspace/assets/record_writers.hpp"

#include <fmt/format.h>

#include <stdexcept>

namespace velmar::engine::sub_group {

namespace {

constexpr std::string_view spec_version = "0.0.1";

// Each check consumes one line whether or not it is the header asked for.
bool header(utils::reader::IInputStream& in, std::string_view name) {
    return in.read_line() == workspace::table_header(name);
}

void add_texture_samplers(SubGroupStores& stores) {
    for (const auto& [id, material] : *stores.materials) {
        if (!material) continue;
        for (const auto& texture :
             {material->get_ambient_tex(), material->get_diffuse_tex(), material->get_specular_tex()}) {
            if (!texture || !*texture) continue;
            if (auto sampler = (*texture)->get_sampler()) stores.samplers->add(sampler);
        }
    }
}

void read_tables(utils::reader::IInputStream& in, ICompSerializerQuery& serializers, IScene& scene,
                 SubGroupStores& stores) {
    if (header(in, "Mesh_Table")) {
        for (;;) {
            const auto next = in.read_line();
            if (next.size() < 10 || next.rfind("Begin_Mesh", 0) != 0) break;
            stores.meshes->add(read_mesh(in));
        }
        sub_group_log_info("Mesh Read");
    }
    if (header(in, "Texture_Table")) {
        read_texture_table(in, *stores.textures);
        sub_group_log_info("Texture Read");
    }
    if (header(in, "Sampler_Table")) {
        read_sampler_table(in, *stores.samplers);
        in.read_line();
        sub_group_log_info("Sampler Read");
    }
    if (header(in, "Material_Table")) {
        read_material_table(in, *stores.materials, *stores.textures, *stores.samplers,
                            require_render_backend().material_manager());
        in.read_line();
        sub_group_log_info("Material Read");
    }
    if (header(in, "Components_Table")) {
        read_components_table(in, *stores.components, serializers);
        in.read_line();
        sub_group_log_info("Component Read");
    }
    // "Objs_Table_End" is skipped by the caller's search for the next header.
    if (header(in, "Objs_Table")) read_objs_table(in, *stores.objects, *stores.components, scene);
}

// What a read that failed had made already goes again: the objects leave the scene, the
// materials the material manager; the device objects go with the stores.
void discard(SubGroupStores& stores, IScene& scene) noexcept {
    try {
        for (const auto& [id, object] : *stores.objects) scene.remove_object(object);
        auto& manager = require_render_backend().material_manager();
        for (const auto& [id, material] : *stores.materials) {
            if (material) manager.remove_material(material->id());
        }
    } catch (const std::exception& e) {
        sub_group_log_error(fmt::format("SubGroup Discard Failed {}", e.what()));
    }
}

}  // namespace

void write_sub_group(utils::writer::IOutputStream& out, SubGroupStores& stores, ICompSerializerQuery& serializers) {
    link_stores(serializers, stores);
    add_texture_samplers(stores);

    workspace::write_line(out, "");
    workspace::check_written(out.write(sub_group_magic));
    workspace::check_written(out.write(std::string_view(";")));
    workspace::write_line(out, fmt::format("Spec Version={}", spec_version));
    using workspace::write_table;
    write_table(out, "Mesh_Table", [&] { write_mesh_table(*stores.meshes, out); });
    write_table(out, "Texture_Table", [&] { write_texture_table(*stores.textures, out); });
    write_table(out, "Sampler_Table", [&] { write_sampler_table(*stores.samplers, out); });
    write_table(out, "Material_Table",
                [&] { write_material_table(*stores.materials, *stores.textures, *stores.samplers, out); });
    write_table(out, "Components_Table",
                [&] { write_components_table(*stores.components, serializers, out); });
    write_table(out, "Objs_Table",
                [&] { write_objs_table(*stores.objects, *stores.components, serializers, out); });
}

SubGroupStores read_sub_group(utils::reader::IInputStream& in, ICompSerializerQuery& serializers, IScene& scene) {
    SubGroupStores stores;
    link_stores(serializers, stores);
    try {
        while (!in.eof()) {
            const auto first = in.read_line();
            if (first.size() < sub_group_magic.size() ||
                first.compare(0, sub_group_magic.size(), sub_group_magic) != 0) {
                continue;
            }
            // The "Spec Version" after the magic is not compared: every version is read alike.
            read_tables(in, serializers, scene, stores);
        }
    } catch (...) {
        discard(stores, scene);
        throw;
    }
    in.read_line();
    return stores;
}

}  // namespace velmar::engine::sub_group
