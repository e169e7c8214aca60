/*
 * Stores a material's parameters as a list of typed metadata objects and reaches them by name and
 * kind. The public setters and getters are thin: they pair a fixed name with a private helper for
 * colours, textures or checks, while shininess handles its range entry directly. Setting an
 * existing parameter changes it in place, so it keeps its position in the list. An absent
 * parameter reads as nullopt, or as false for a check.
 */
#include "backend/wrappers/material.hpp"

#include <algorithm>

namespace velmar::backend {

using namespace material;

namespace {

constexpr std::string_view alpha_discard_name = "alpha discard";
constexpr std::string_view ambient_name = "ambient";
constexpr std::string_view ambient_tex_name = "material.ambientTex";
constexpr std::string_view diffuse_name = "diffuse";
constexpr std::string_view diffuse_tex_name = "material.diffuseTex";
constexpr std::string_view specular_name = "specular";
constexpr std::string_view specular_tex_name = "material.specularTex";
// The spelling is part of the key: code that looks through parameters() by name has to match it
// exactly.
constexpr std::string_view shininess_name = "shineness";
constexpr std::string_view transparency_name = "transparency";

}  // namespace

Material::Material(std::string kind, std::string name, std::int32_t id)
    : kind_(std::move(kind)), name_(std::move(name)), id_(id) {}

void Material::copy_parameters(const Material& from) {
    // Clearing the list would destroy the source of a self-copy. Name, kind and id are not copied.
    if (&from == this) return;
    parameters_.clear();
    parameters_.reserve(from.parameters_.size());
    for (const auto& p : from.parameters_) parameters_.push_back(p->clone());
}

template <class T>
T* Material::find(std::string_view name) const {
    // The kind test is what makes the static_cast valid, so kind_id must differ between the
    // metadata types. It also lets two parameters of different kinds share a name.
    for (const auto& p : parameters_)
        if (p->name == name && p->kind() == T::kind_id) return static_cast<T*>(p.get());
    // A found pointer is owned by the list and stays good while other parameters are appended,
    // since the vector moves the unique_ptrs and not the objects.
    return nullptr;
}

void Material::erase(std::string_view name, std::int32_t kind) {
    const auto found = std::find_if(parameters_.begin(), parameters_.end(),
                                    [&](const auto& p) { return p->name == name && p->kind() == kind; });
    // The remaining parameters keep their order. One that is removed and set again goes to the
    // end, and a missing one is no error.
    if (found != parameters_.end()) parameters_.erase(found);
}

void Material::set_color(std::string_view name, const Color& value) {
    if (auto* p = find<ColorMetaData>(name))
        p->value = value;
    else
        parameters_.push_back(std::make_unique<ColorMetaData>(std::string(name), value));
}

std::optional<Material::Color> Material::get_color(std::string_view name) const {
    if (const auto* p = find<ColorMetaData>(name)) return p->value;
    return std::nullopt;
}

void Material::set_texture(std::string_view name, const TextureHandle& texture) {
    // Removing the entry makes get_texture return nullopt afterwards, not an optional that holds a
    // null handle.
    if (!texture) {
        erase(name, TextureMetaData::kind_id);
        return;
    }
    if (auto* p = find<TextureMetaData>(name))
        p->texture = texture;
    else
        parameters_.push_back(std::make_unique<TextureMetaData>(std::string(name), texture));
}

std::optional<Material::TextureHandle> Material::get_texture(std::string_view name) const {
    if (const auto* p = find<TextureMetaData>(name)) return p->texture;
    return std::nullopt;
}

void Material::set_check(std::string_view name, bool value) {
    if (!value) {
        erase(name, CheckMetaData::kind_id);
        return;
    }
    if (auto* p = find<CheckMetaData>(name))
        p->value = true;
    else
        parameters_.push_back(std::make_unique<CheckMetaData>(std::string(name), true));
}

bool Material::get_check(std::string_view name) const {
    const auto* p = find<CheckMetaData>(name);
    // The value is tested as well as the presence, because parameters() gives access to mutable
    // objects whose value may have been set to false.
    return p != nullptr && p->value;
}

void Material::set_ambient(const Color& value) { set_color(ambient_name, value); }
void Material::set_diffuse(const Color& value) { set_color(diffuse_name, value); }
void Material::set_specular(const Color& value) { set_color(specular_name, value); }
std::optional<Material::Color> Material::get_ambient() const { return get_color(ambient_name); }
std::optional<Material::Color> Material::get_diffuse() const { return get_color(diffuse_name); }
std::optional<Material::Color> Material::get_specular() const { return get_color(specular_name); }

void Material::set_ambient_tex(const TextureHandle& texture) { set_texture(ambient_tex_name, texture); }
void Material::set_diffuse_tex(const TextureHandle& texture) { set_texture(diffuse_tex_name, texture); }
void Material::set_specular_tex(const TextureHandle& texture) { set_texture(specular_tex_name, texture); }
std::optional<Material::TextureHandle> Material::get_ambient_tex() const { return get_texture(ambient_tex_name); }
std::optional<Material::TextureHandle> Material::get_diffuse_tex() const { return get_texture(diffuse_tex_name); }
std::optional<Material::TextureHandle> Material::get_specular_tex() const { return get_texture(specular_tex_name); }

// The bounds 0 and 255 are stored beside the value when the parameter is first created; later
// calls change just the value. Setting 300 stores 300.
void Material::set_shininess(float value) {
    if (auto* p = find<RangeMetaData>(shininess_name))
        p->value = value;
    else
        parameters_.push_back(std::make_unique<RangeMetaData>(std::string(shininess_name), 0.0, 255.0, value));
}

std::optional<float> Material::get_shininess() const {
    // The value was widened from float to double when stored, so narrowing it returns the same
    // number.
    if (const auto* p = find<RangeMetaData>(shininess_name)) return static_cast<float>(p->value);
    return std::nullopt;
}

void Material::set_alpha_discard(bool value) { set_check(alpha_discard_name, value); }
void Material::set_transparency(bool value) { set_check(transparency_name, value); }
bool Material::get_alpha_discard() const { return get_check(alpha_discard_name); }
bool Material::get_transparency() const { return get_check(transparency_name); }

// The material takes no part in the lookup; a null texture gives a null sampler.
std::shared_ptr<ISamplerWrap> texture_sampler(const Material&, const std::shared_ptr<ITextureWrapper>& texture) {
    return texture ? texture->get_sampler() : nullptr;
}

void set_texture_sampler(Material&, const std::shared_ptr<ITextureWrapper>& texture,
                         const std::shared_ptr<ISamplerWrap>& sampler) {
    // The sampler is set on the handle, which copy_parameters shares, so materials that hold the
    // same handle are affected too.
    if (texture) texture->set_sampler(sampler);
}

}  // namespace velmar::backend
