/*
 * Hands out one shared default material through a weak pointer, and makes another when the last
 * has expired.
 */
#include "model_io/scene_edit/default_material_provider.hpp"

#include "engine/core/render_backend_holder.hpp"

namespace velmar::vosk {

DefaultMaterialProvider::DefaultMaterialProvider()
    : DefaultMaterialProvider([]() -> backend::MaterialManager& {
          // Runs when a material is made, not at construction, so the back end may be installed
          // later.
          return engine::require_render_backend().material_manager();
      }) {}

DefaultMaterialProvider::DefaultMaterialProvider(ManagerAccess manager) : manager_(std::move(manager)) {}

std::weak_ptr<backend::Material> DefaultMaterialProvider::default_material() {
    if (!default_.expired()) return default_;
    default_ = manager_().create_default_material("Default");
    return default_;
}

}  // namespace velmar::vosk
