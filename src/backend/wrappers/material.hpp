#pragma once
// A render material: kind, unique name, id and the parameters that have been set.
#include "backend/wrappers/material_metadata.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::backend {

class Material {
public:
    using Color = std::array<float, 4>;
    using TextureHandle = std::shared_ptr<ITextureWrapper>;

    Material(std::string kind, std::string name, std::int32_t id);

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& kind() const { return kind_; }
    std::int32_t id() const { return id_; }

    // In the order they were first set.
    const std::vector<std::unique_ptr<material::MetaData>>& parameters() const { return parameters_; }
    // Replaces every parameter by a copy of `from`'s (textures shared).
    void copy_parameters(const Material& from);

    void set_ambient(const Color& value);
    void set_diffuse(const Color& value);
    void set_specular(const Color& value);
    std::optional<Color> get_ambient() const;
    std::optional<Color> get_diffuse() const;
    std::optional<Color> get_specular() const;

    // A null handle removes the parameter.
    void set_ambient_tex(const TextureHandle& texture);
    void set_diffuse_tex(const TextureHandle& texture);
    void set_specular_tex(const TextureHandle& texture);
    std::optional<TextureHandle> get_ambient_tex() const;
    std::optional<TextureHandle> get_diffuse_tex() const;
    std::optional<TextureHandle> get_specular_tex() const;

    // Stored as given: the 0 to 255 range is not enforced.
    void set_shininess(float value);
    std::optional<float> get_shininess() const;

    // False removes the parameter: a check parameter is present exactly when it is true.
    void set_alpha_discard(bool value);
    void set_transparency(bool value);
    bool get_alpha_discard() const;
    bool get_transparency() const;

private:
    template <class T>
    T* find(std::string_view name) const;
    void erase(std::string_view name, std::int32_t kind);
    void set_color(std::string_view name, const Color& value);
    std::optional<Color> get_color(std::string_view name) const;
    void set_texture(std::string_view name, const TextureHandle& texture);
    std::optional<TextureHandle> get_texture(std::string_view name) const;
    void set_check(std::string_view name, bool value);
    bool get_check(std::string_view name) const;

    std::vector<std::unique_ptr<material::MetaData>> parameters_;
    std::string kind_;
    std::string name_;
    std::int32_t id_;
};

// The sampler of a texture parameter is the sampler of its texture handle.
std::shared_ptr<ISamplerWrap> texture_sampler(const Material& material, const std::shared_ptr<ITextureWrapper>& texture);
void set_texture_sampler(Material& material, const std::shared_ptr<ITextureWrapper>& texture,
                         const std::shared_ptr<ISamplerWrap>& sampler);

}  // namespace velmar::backend
