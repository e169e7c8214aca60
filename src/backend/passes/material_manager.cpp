/*
 * Keeps materials in a map under a growing number, so walking the map follows creation order. One
 * counter supplies both a material's id and its map key, which therefore differ. Creation and
 * renaming both pass names through the same uniqueness check. The map owns the materials and
 * callers get weak pointers, which expire on removal unless someone holds a locked one.
 */
#include "backend/passes/material_manager.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/wrappers/material.hpp"

#include <fmt/format.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <stdexcept>

namespace velmar::backend {

namespace {

// Compares byte by byte. The casts matter because std::tolower is undefined for negative char
// values other than EOF.
bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

struct MaterialManager::Impl {
    std::map<std::int32_t, std::shared_ptr<Material>> materials;
    std::int32_t counter = 0;

    // A linear scan, since the map is keyed by number and not by name.
    bool taken(const std::string& name) const {
        for (const auto& [key, material] : materials)
            if (same_name(material->name(), name)) return true;
        return false;
    }

    std::string make_unique_material_name(const std::string& name) const {
        if (!taken(name)) return name;
        // The requested spelling is kept and only the suffix changes: with "Wood" and "wood_1"
        // held, a request for "wood" gives "wood_2".
        for (int i = 1; i <= 255; ++i) {
            std::string candidate = fmt::format("{}_{}", name, i);
            if (!taken(candidate)) return candidate;
        }
        const std::string message = fmt::format("Too many Duplicate Material Name {} ", name);
        backend_logger()->error(message);
        throw std::runtime_error(message);
    }
};

MaterialManager::MaterialManager() : impl_(std::make_unique<Impl>()) {
    // The default material gets id 1 and key 2, so the first one created afterwards gets id 3 and
    // key 4.
    const std::int32_t id = ++impl_->counter;
    auto material = std::make_shared<Material>("default", "default_material", id);
    impl_->materials.emplace(++impl_->counter, std::move(material));
}

MaterialManager::~MaterialManager() = default;

std::weak_ptr<Material> MaterialManager::create_material(const std::string& kind, const std::string& name) {
    // The id is taken before the name is checked, so a name that throws leaves a gap in the
    // numbers and no entry in the map.
    const std::int32_t id = ++impl_->counter;
    auto material = std::make_shared<Material>(kind, impl_->make_unique_material_name(name), id);
    // Taken before the move below, which leaves the local shared pointer empty.
    std::weak_ptr<Material> handed = material;
    impl_->materials.emplace(++impl_->counter, std::move(material));
    return handed;
}

std::weak_ptr<Material> MaterialManager::create_default_material(const std::string& name) {
    auto handed = create_material("default", name);
    auto material = handed.lock();
    if (!material) {
        backend_logger()->error("Cannot Create Metallic Substance");
        throw std::runtime_error("Cannot Create Metallic Substance");
    }
    material->set_ambient({0.1f, 0.1f, 0.1f, 1.0f});
    material->set_diffuse({1.0f, 0.0f, 0.0f, 1.0f});
    material->set_specular({1.0f, 1.0f, 1.0f, 1.0f});
    material->set_shininess(32.0f);
    return handed;
}

std::weak_ptr<Material> MaterialManager::copy_material(const Material& from, const std::string& name) {
    auto handed = create_material(from.kind(), name);
    // The copy keeps the id and unique name it was just created with.
    if (auto material = handed.lock()) material->copy_parameters(from);
    return handed;
}

bool MaterialManager::rename_material(Material& material, const std::string& name) {
    // The name set may carry a suffix, so callers should read it back from the material. Running
    // out of suffixes throws and leaves the old name.
    material.set_name(impl_->make_unique_material_name(name));
    return true;
}

std::optional<std::weak_ptr<Material>> MaterialManager::find_material(const std::string& name) const {
    for (const auto& [key, material] : impl_->materials)
        if (material->name() == name) return std::weak_ptr<Material>(material);
    return std::nullopt;
}

std::vector<std::string> MaterialManager::material_names() const {
    std::vector<std::string> names;
    names.reserve(impl_->materials.size());
    for (const auto& [key, material] : impl_->materials) names.push_back(material->name());
    return names;
}

bool MaterialManager::remove_material(std::int32_t id) {
    // Matches the id, not the map key, hence the full scan. The default is spared by its name:
    // asking for its id 1 erases nothing and returns false.
    return std::erase_if(impl_->materials, [id](const auto& entry) {
               return entry.second->id() == id && entry.second->name() != "default_material";
           }) > 0;
}

}  // namespace velmar::backend
