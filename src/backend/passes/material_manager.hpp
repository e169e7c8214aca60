#pragma once
// The registry of render materials: unique names (ignoring case), renames and look-ups. Always
// holds "default_material".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar::backend {

class Material;

class MaterialManager {
public:
    MaterialManager();
    ~MaterialManager();
    MaterialManager(const MaterialManager&) = delete;
    MaterialManager& operator=(const MaterialManager&) = delete;

    // Throws std::runtime_error "Too many Duplicate Material Name {} " (logged) when the name and
    // its 255 suffixed forms are all taken.
    std::weak_ptr<Material> create_material(const std::string& kind, const std::string& name);
    // Kind "default" with the standard Phong colours and "shineness" 32.
    std::weak_ptr<Material> create_default_material(const std::string& name);
    // A new material of `from`'s kind and parameters under `name` (made unique as above).
    std::weak_ptr<Material> copy_material(const Material& from, const std::string& name);
    bool rename_material(Material& material, const std::string& name);
    // Exact, case-sensitive; the first in creation order.
    std::optional<std::weak_ptr<Material>> find_material(const std::string& name) const;
    std::vector<std::string> material_names() const;
    // Drops the material of that id; "default_material" stays. False when none has the id.
    bool remove_material(std::int32_t id);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmar::backend
