#pragma once
// The descriptor sets behind each family of scene programs, by register: the ambient colour
// program, the environment box and the three Phong light programs. A recorded step locks its
// binder to its deferred context, writes what it draws with and binds the sets.
#include "backend/device/binder_placeholders.hpp"
#include "backend/core/device_context.hpp"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace velmar::backend {

class IDescriptorSet;
struct Sampler;
struct Texture;

class IShaderBinder {
public:
    virtual ~IShaderBinder() = default;
    // Constant writes go into the recording from here until unlock; the sets stay locked to the
    // recording until it has executed (or is dropped).
    virtual void lock(IDeviceContext<1>& context) = 0;
    virtual void unlock() = 0;
    virtual void bind(IDeviceContext<1>& context) = 0;
};

// Sets whose registers are the programs' registers (no slot offset), for one shader stage each.
class BinderSets {
public:
    // One set per listed stage (0 vertex, 1 pixel).
    BinderSets(IDeviceContext<0>& context, std::initializer_list<std::int32_t> stages);

    // Locks every set to the recording, in order.
    void lock(IDeviceContext<1>& context);
    void unlock();
    IDescriptorSet& operator[](std::size_t i) const { return *sets_[i]; }
    const std::shared_ptr<IDescriptorSet>& set(std::size_t i) const { return sets_[i]; }

private:
    std::vector<std::shared_ptr<IDescriptorSet>> sets_;
};

// Locks a binder to a recording for a scope; unlocked also when the step throws.
template <class Binder>
class ScopedBinderLock {
public:
    ScopedBinderLock(Binder& binder, IDeviceContext<1>& context) : binder_(binder) { binder_.lock(context); }
    ~ScopedBinderLock() { binder_.unlock(); }
    ScopedBinderLock(const ScopedBinderLock&) = delete;
    ScopedBinderLock& operator=(const ScopedBinderLock&) = delete;

private:
    Binder& binder_;
};

// The device's shared "Blank Texture" (RGBA8) and "Shadow Texture" (D24S8), 1 x 1 each with a
// sampler of the default description.
Placeholder blank_placeholder(IDeviceContext<0>& context);
Placeholder shadow_placeholder(IDeviceContext<0>& context);

// Vertex cb0: model-view-projection (64 bytes). Pixel cb0: colour (16); cb5: three flags
// (texture, colour, normal map); t2/s2 diffuse, t3/s3 normal map.
class AmbientBinder final : public IShaderBinder {
public:
    explicit AmbientBinder(IDeviceContext<0>& context);

    void lock(IDeviceContext<1>& context) override;
    void unlock() override;
    // Pixel set at offset 0, then vertex set at offset 2.
    void bind(IDeviceContext<1>& context) override;

    void set_mvp(const glm::mat4& mvp);
    void set_color(const std::array<float, 4>& rgba);
    void set_texture_flags(const std::array<std::int32_t, 3>& flags);
    // The sampler only when given; otherwise the register keeps its previous one.
    void set_diffuse_texture(const std::shared_ptr<Texture>& texture, const std::shared_ptr<Sampler>& sampler);
    void set_normal_texture(const std::shared_ptr<Texture>& texture, const std::shared_ptr<Sampler>& sampler);
    void bind_pixel_set(IDeviceContext<1>& context);
    void bind_vertex_set(IDeviceContext<1>& context);

    IDescriptorSet& vertex_set() const { return sets_[0]; }
    IDescriptorSet& pixel_set() const { return sets_[1]; }

private:
    BinderSets sets_;
    Placeholder blank_;
};

// Vertex cb0: view-projection (64 bytes). Pixel t0/s0: the environment cube map.
class EnvMapBinder final : public IShaderBinder {
public:
    explicit EnvMapBinder(IDeviceContext<0>& context);

    void lock(IDeviceContext<1>& context) override;
    void unlock() override;
    // Vertex set at offset 0, then pixel set at offset 1.
    void bind(IDeviceContext<1>& context) override;

    void set_view_projection(const glm::mat4& view_projection);
    void set_environment_texture(const std::shared_ptr<Texture>& texture, const std::shared_ptr<Sampler>& sampler);

    IDescriptorSet& vertex_set() const { return sets_[0]; }
    IDescriptorSet& pixel_set() const { return sets_[1]; }

private:
    BinderSets sets_;
};

// What the three Phong binders share. Transform set (vertex): cb0 four matrices (mvp, model-view,
// model, normal matrix; 256 bytes), cb1 light-space matrix. Light set (pixel): cb0 the light record.
// View set (pixel): viewer position at cb4 (directional) or cb2 (spot, point). Material set
// (pixel): cb1 colours (52 bytes), cb5 four flags, cb6 the spot sample counter (spot only),
// t2..t5/s2..s5 diffuse, specular, normal map and shadow map.
class PhongBinder : public IShaderBinder {
public:
    struct Matrices {
        glm::mat4 mvp;
        glm::mat4 model_view;
        glm::mat4 model;
        glm::mat4 normal;
    };
    // ambient, diffuse, specular, shininess: the material's first 52 bytes.
    struct MaterialColors {
        std::array<float, 4> ambient;
        std::array<float, 4> diffuse;
        std::array<float, 4> specular;
        float shininess;
    };

    // Transform, light, material, view set.
    void lock(IDeviceContext<1>& context) override;
    void unlock() override;
    // Light set at offset 0, material set 1, view set 2, transform set 2.
    void bind(IDeviceContext<1>& context) override;
    void bind_material_set(IDeviceContext<1>& context);
    void bind_transform_set(IDeviceContext<1>& context);

    void set_matrices(const Matrices& matrices);
    void set_material(const MaterialColors& colors);
    virtual void set_texture_flags(const std::array<std::int32_t, 4>& flags);
    void set_diffuse_texture(const std::shared_ptr<Texture>& texture, const std::shared_ptr<Sampler>& sampler);
    void set_specular_texture(const std::shared_ptr<Texture>& texture, const std::shared_ptr<Sampler>& sampler);
    void set_normal_texture(const std::shared_ptr<Texture>& texture, const std::shared_ptr<Sampler>& sampler);
    void set_shadow_map(const std::shared_ptr<Texture>& texture, const std::shared_ptr<Sampler>& sampler);
    // (x, y, z, 0).
    void set_view_position(const std::array<float, 4>& position);

    IDescriptorSet& transform_set() const { return sets_[0]; }
    IDescriptorSet& light_set() const { return sets_[1]; }
    IDescriptorSet& material_set() const { return sets_[2]; }
    IDescriptorSet& view_set() const { return sets_[3]; }

protected:
    // Writes every buffer the light steps write, zeroed (the flags as given), and the
    // placeholders at t2..t5.
    PhongBinder(IDeviceContext<0>& context, std::uint32_t light_size, std::int32_t view_slot,
                const std::array<std::int32_t, 4>& flags);
    void write_light(const void* record, std::size_t size);
    void write_light_space(const glm::mat4& light_space);

private:
    BinderSets sets_;
    std::int32_t view_slot_;
    Placeholder blank_;
    Placeholder shadow_;
};

// Light-space matrices carry the depth remap (clip depth 0..1), as the shadow pass that wrote the
// shadow map does; the light programs compare depths in that range.
class PhongDirLight final : public PhongBinder {
public:
    struct Light {
        std::array<float, 4> position;   // (position, 1)
        std::array<float, 4> direction;  // (world direction, 1)
        std::array<float, 4> color;      // (colour, 1)
        float intensity;
    };

    explicit PhongDirLight(IDeviceContext<0>& context);
    // The record into light cb0, then the directional light camera's light space into transform cb1.
    void set_light(const Light& light);
};

class PhongSpotLight final : public PhongBinder {
public:
    struct SpotLight {
        std::array<float, 4> position;
        std::array<float, 4> direction;
        std::array<float, 4> color;
        float intensity;
        float cos_cutoff;        // cosine of half the cone
        float cos_outer_cutoff;  // cosine of half the outer cone
        float linear_factor;
        float constant_factor;
        float quadratic_factor;
    };

    explicit PhongSpotLight(IDeviceContext<0>& context);
    void set_light(const SpotLight& light, const glm::mat4& light_space);
    // Then advances the spot sample counter and writes it to material cb6.
    void set_texture_flags(const std::array<std::int32_t, 4>& flags) override;
};

class PhongPointLight final : public PhongBinder {
public:
    struct Light {
        std::array<float, 4> position;   // (position, 1)
        std::array<float, 4> color;      // (colour, 1)
        std::array<float, 4> direction;  // (world direction, 1)
        float intensity;
        float linear_factor;
        float unused;  // 0
        float quadratic_factor;
    };

    explicit PhongPointLight(IDeviceContext<0>& context);
    // The record into light cb0, then the point light camera's light space into transform cb1.
    void set_light(const Light& light);
};

static_assert(sizeof(PhongDirLight::Light) == 52);
static_assert(sizeof(PhongSpotLight::SpotLight) == 72);
static_assert(sizeof(PhongPointLight::Light) == 64);
static_assert(sizeof(PhongBinder::Matrices) == 256);
static_assert(sizeof(PhongBinder::MaterialColors) == 52);

// The process-wide spot sample counter: (value + 1) mod 200, atomically; returns the new value.
std::int32_t advance_spot_sample_counter();
std::int32_t spot_sample_counter();

// Light cameras (projection x view, then the depth remap). Directional: from 25 units behind the
// position, orthographic 50 x 50, near 0.1, far 50. Point: from the position along the direction,
// 45-degree vertical field, aspect 4/3, near 0.1, far 50.
glm::mat4 directional_light_space(const std::array<float, 4>& position, const std::array<float, 4>& direction);
glm::mat4 point_light_space(const std::array<float, 4>& position, const std::array<float, 4>& direction);

}  // namespace velmar::backend
