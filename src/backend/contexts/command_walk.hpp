#pragma once
// How every scene step reads the frame's command list: meshes are drawn at once, materials and
// instances go to the step, other kinds are skipped.
#include "backend/core/backend_errors.hpp"
#include "backend/contexts/command_list.hpp"
#include "backend/core/device_context.hpp"

#include <cstdint>

namespace velmar::backend {

// A mesh the pass's pipeline cannot feed is left out of the picture rather than failing the
// pass; the drawer has logged it.
inline void draw_scene_mesh(IDeviceContext<1>& ctx, std::uint32_t mesh) {
    try {
        ctx.draw_mesh(mesh);
    } catch (const excpt::MissingStreamError&) {
    }
}

template <class OnMaterial, class OnInstance>
void walk_commands(const CommandList& commands, IDeviceContext<1>& ctx, OnMaterial&& on_material,
                   OnInstance&& on_instance) {
    for (auto cursor = commands.cursor(); cursor.remaining() != 0;) {
        switch (cursor.next_kind()) {
        case cmd_list::StaticMesh:
        case cmd_list::DynamicMesh: draw_scene_mesh(ctx, static_cast<std::uint32_t>(cursor.take_mesh().mesh->id)); break;
        case cmd_list::MaterialKind: on_material(cursor.take_material()); break;
        case cmd_list::InstanceKind: on_instance(cursor.take_instance()); break;
        default: break;
        }
    }
}

}  // namespace velmar::backend
