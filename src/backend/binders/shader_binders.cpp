/*
 * Turns typed setter calls into raw constant bytes and texture registers on descriptor sets, with
 * one shader stage per set. A recorded step locks a binder to a deferred context, calls setters,
 * binds the sets and unlocks. The ambient and Phong constructors fill their texture registers with
 * placeholders, so a setter given a null texture still leaves one in place. The Phong lights share
 * one base and differ in record size, view register, starting flags and light-space matrix. Spot
 * lights also draw numbers from one process-wide atomic counter.
 */
#include "backend/binders/shader_binders.hpp"

#include "backend/contexts/deferred_context.hpp"
#include "backend/wrappers/descriptor_set.hpp"
#include "backend/device/device.hpp"
#include "backend/contexts/immediate_context.hpp"
#include "backend/binders/record_views.hpp"
#include "backend/binders/scene_transforms.hpp"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <gsl/span>

#include <atomic>
#include <cmath>
#include <vector>

namespace velmar::backend {

namespace {

constexpr std::int32_t vertex_stage = 0;
constexpr std::int32_t pixel_stage = 1;

// Sends the object bytes of value as they lie in memory, so T must be trivially copyable and laid
// out as the shader reads it. An array of three int32 goes out as 12 bytes, with no padding added.
template <class T>
void write(IDescriptorSet& set, std::int32_t slot, const T& value) {
    set.set_constant_data(slot, gsl::as_bytes(gsl::span<const T>(&value, 1)));
}

// A vector built from a size alone value-initialises its elements, so the bytes are zero without a
// separate fill.
void write_zeros(IDescriptorSet& set, std::int32_t slot, std::size_t size) {
    const std::vector<std::byte> zeros(size);
    set.set_constant_data(slot, gsl::span<const std::byte>(zeros));
}

// glm stores a matrix column by column, so the 16 floats (64 bytes) go out in column-major order.
void write_matrix(IDescriptorSet& set, std::int32_t slot, const glm::mat4& m) {
    set.set_constant_data(slot, gsl::as_bytes(gsl::span<const float>(glm::value_ptr(m), 16)));
}

// Texture and sampler are tested separately: a null one leaves its register as it was, while the
// other is still replaced.
void set_texture(IDescriptorSet& set, std::uint32_t slot, const std::shared_ptr<Texture>& texture,
                 const std::shared_ptr<Sampler>& sampler) {
    if (texture) set.set_texture(slot, texture, texture->id);
    if (sampler) set.set_sampler(slot, sampler);
}

// The device's shared placeholders; a context of no device gets its own.
template <class Pick>
Placeholder placeholder_of(IDeviceContext<0>& context, Pick pick) {
    // The cast yields null for a context of another type, which then takes the path below. pick is
    // a pointer to a member function, so one template serves both the blank and the shadow
    // placeholder.
    if (auto* immediate = dynamic_cast<ImmediateContextImpl*>(&context))
        return (immediate->device().placeholders.*pick)(context);
    // This object lives for one call, so nothing is shared between calls on this path; the result
    // is returned by value.
    BinderPlaceholders own;
    return (own.*pick)(context);
}

// Drops the fourth component without dividing by it.
glm::vec3 xyz(const std::array<float, 4>& v) { return {v[0], v[1], v[2]}; }

// Stays within 0..199 and is shared by every PhongSpotLight in the process.
std::atomic<std::int32_t> spot_counter{0};

}  // namespace

// The order of stages fixes the index of each set, and the accessors rely on it. {vertex_stage,
// pixel_stage} makes set 0 the vertex set and set 1 the pixel set.
BinderSets::BinderSets(IDeviceContext<0>& context, std::initializer_list<std::int32_t> stages) {
    for (const std::int32_t stage : stages) {
        auto set = context.create_descriptor_set();
        set->set_stages({stage});
        set->set_use_base_slot(false);
        sets_.push_back(std::move(set));
    }
}

void BinderSets::lock(IDeviceContext<1>& context) {
    // With a context of another type the sets are neither attached nor bound, and no error is
    // raised.
    auto* deferred = dynamic_cast<DeferredContextImpl*>(&context);
    if (deferred == nullptr) return;
    // Fetched once before the loop, so all sets attach to the same recording and the handle is
    // held until the last one is attached.
    const auto recording = deferred->deferred_context();
    for (const auto& set : sets_) {
        set->attach_context(deferred, recording.get());
        // Bound once here so the recording unlocks the set after it ran, even when the step
        // fails before its own binds.
        context.bind_descriptor_set(0, set);
    }
}

// Detaches every set without asking whether lock attached it, so this also runs after a lock that
// returned early.
void BinderSets::unlock() {
    for (const auto& set : sets_) set->detach_context();
}

Placeholder blank_placeholder(IDeviceContext<0>& context) {
    return placeholder_of(context, &BinderPlaceholders::blank);
}

Placeholder shadow_placeholder(IDeviceContext<0>& context) {
    return placeholder_of(context, &BinderPlaceholders::shadow);
}

// Ambient

AmbientBinder::AmbientBinder(IDeviceContext<0>& context)
    : sets_(context, {vertex_stage, pixel_stage}), blank_(blank_placeholder(context)) {
    // The flags start at zero and slots 2 and 3 hold the blank texture. The matrix and the colour
    // get no starting value here, so set both before drawing.
    write(pixel_set(), 5, std::array<std::int32_t, 3>{0, 0, 0});
    set_texture(pixel_set(), 2, blank_.texture, blank_.sampler);
    set_texture(pixel_set(), 3, blank_.texture, blank_.sampler);
}

void AmbientBinder::lock(IDeviceContext<1>& context) { sets_.lock(context); }
void AmbientBinder::unlock() { sets_.unlock(); }

// The bind offset is not the set index: set 1 goes to offset 0 and set 0 to offset 2.
void AmbientBinder::bind(IDeviceContext<1>& context) {
    context.bind_descriptor_set(0, sets_.set(1));
    context.bind_descriptor_set(2, sets_.set(0));
}

void AmbientBinder::set_mvp(const glm::mat4& mvp) { write_matrix(vertex_set(), 0, mvp); }
void AmbientBinder::set_color(const std::array<float, 4>& rgba) { write(pixel_set(), 0, rgba); }
void AmbientBinder::set_texture_flags(const std::array<std::int32_t, 3>& flags) { write(pixel_set(), 5, flags); }

void AmbientBinder::set_diffuse_texture(const std::shared_ptr<Texture>& texture,
                                        const std::shared_ptr<Sampler>& sampler) {
    set_texture(pixel_set(), 2, texture, sampler);
}

void AmbientBinder::set_normal_texture(const std::shared_ptr<Texture>& texture,
                                       const std::shared_ptr<Sampler>& sampler) {
    set_texture(pixel_set(), 3, texture, sampler);
}

// This and bind_vertex_set are the two halves of bind and must keep the same offsets as it does.
void AmbientBinder::bind_pixel_set(IDeviceContext<1>& context) { context.bind_descriptor_set(0, sets_.set(1)); }
void AmbientBinder::bind_vertex_set(IDeviceContext<1>& context) { context.bind_descriptor_set(2, sets_.set(0)); }

// Environment map

EnvMapBinder::EnvMapBinder(IDeviceContext<0>& context) : sets_(context, {vertex_stage, pixel_stage}) {}

void EnvMapBinder::lock(IDeviceContext<1>& context) { sets_.lock(context); }
void EnvMapBinder::unlock() { sets_.unlock(); }

// The vertex set takes the lower offset here, the reverse of AmbientBinder.
void EnvMapBinder::bind(IDeviceContext<1>& context) {
    context.bind_descriptor_set(0, sets_.set(0));
    context.bind_descriptor_set(1, sets_.set(1));
}

void EnvMapBinder::set_view_projection(const glm::mat4& view_projection) {
    write_matrix(vertex_set(), 0, view_projection);
}

// This constructor installs no placeholder, so a null texture on the first call leaves slot 0
// without one.
void EnvMapBinder::set_environment_texture(const std::shared_ptr<Texture>& texture,
                                           const std::shared_ptr<Sampler>& sampler) {
    set_texture(pixel_set(), 0, texture, sampler);
}

// Phong

PhongBinder::PhongBinder(IDeviceContext<0>& context, std::uint32_t light_size, std::int32_t view_slot,
                         const std::array<std::int32_t, 4>& flags)
    : sets_(context, {vertex_stage, pixel_stage, pixel_stage, pixel_stage}),
      view_slot_(view_slot),
      blank_(blank_placeholder(context)),
      shadow_(shadow_placeholder(context)) {
    write_zeros(transform_set(), 0, sizeof(Matrices));
    write_zeros(transform_set(), 1, sizeof(glm::mat4));
    // light_size comes from the derived class and must equal the size of the record its set_light
    // writes: 52 bytes for directional, 72 for spot, 64 for point.
    write_zeros(light_set(), 0, light_size);
    write_zeros(material_set(), 1, sizeof(MaterialColors));
    write_zeros(view_set(), view_slot_, 16);
    // Written directly because set_texture_flags is virtual, and a call from this constructor
    // would not reach an override in a derived class.
    write(material_set(), 5, flags);
    // Slot 5 holds both the flags and the shadow map without conflict, since constant buffers and
    // textures have separate registers. It gets the shadow placeholder, while slots 2 to 4 get the
    // blank one.
    set_texture(material_set(), 5, shadow_.texture, shadow_.sampler);
    for (std::uint32_t slot : {2u, 3u, 4u}) set_texture(material_set(), slot, blank_.texture, blank_.sampler);
}

void PhongBinder::lock(IDeviceContext<1>& context) { sets_.lock(context); }
void PhongBinder::unlock() { sets_.unlock(); }

// Offset 2 is used twice, by the view set for the pixel stage and by the transform set for the
// vertex stage.
void PhongBinder::bind(IDeviceContext<1>& context) {
    context.bind_descriptor_set(0, sets_.set(1));
    context.bind_descriptor_set(1, sets_.set(2));
    context.bind_descriptor_set(2, sets_.set(3));
    context.bind_descriptor_set(2, sets_.set(0));
}

void PhongBinder::bind_material_set(IDeviceContext<1>& context) { context.bind_descriptor_set(1, sets_.set(2)); }
void PhongBinder::bind_transform_set(IDeviceContext<1>& context) { context.bind_descriptor_set(2, sets_.set(0)); }

void PhongBinder::set_matrices(const Matrices& matrices) { write(transform_set(), 0, matrices); }
void PhongBinder::set_material(const MaterialColors& colors) { write(material_set(), 1, colors); }
void PhongBinder::set_texture_flags(const std::array<std::int32_t, 4>& flags) { write(material_set(), 5, flags); }

void PhongBinder::set_diffuse_texture(const std::shared_ptr<Texture>& texture,
                                      const std::shared_ptr<Sampler>& sampler) {
    set_texture(material_set(), 2, texture, sampler);
}
void PhongBinder::set_specular_texture(const std::shared_ptr<Texture>& texture,
                                       const std::shared_ptr<Sampler>& sampler) {
    set_texture(material_set(), 3, texture, sampler);
}
void PhongBinder::set_normal_texture(const std::shared_ptr<Texture>& texture,
                                     const std::shared_ptr<Sampler>& sampler) {
    set_texture(material_set(), 4, texture, sampler);
}
void PhongBinder::set_shadow_map(const std::shared_ptr<Texture>& texture, const std::shared_ptr<Sampler>& sampler) {
    set_texture(material_set(), 5, texture, sampler);
}

// The slot was chosen at construction: 4 for directional lights, 2 for spot and point lights.
void PhongBinder::set_view_position(const std::array<float, 4>& position) {
    write(view_set(), view_slot_, position);
}

// record must point to at least size readable bytes. The type is lost here, so callers pass sizeof
// of their own light struct.
void PhongBinder::write_light(const void* record, std::size_t size) {
    light_set().set_constant_data(0, gsl::span<const std::byte>(static_cast<const std::byte*>(record), size));
}

void PhongBinder::write_light_space(const glm::mat4& light_space) { write_matrix(transform_set(), 1, light_space); }

PhongDirLight::PhongDirLight(IDeviceContext<0>& context) : PhongBinder(context, sizeof(Light), 4, {0, 0, 0, 1}) {}

// The matrix is derived from the same light, so record and light space change together.
void PhongDirLight::set_light(const Light& light) {
    write_light(&light, sizeof(light));
    write_light_space(directional_light_space(light.position, light.direction));
}

PhongSpotLight::PhongSpotLight(IDeviceContext<0>& context)
    : PhongBinder(context, sizeof(SpotLight), 2, {0, 0, 0, 1}) {
    // Construction already uses up a value: the first spot binder of the process writes 1, not 0.
    write(material_set(), 6, advance_spot_sample_counter());
}

// Unlike the other two lights, the caller supplies the matrix, and it must belong to the same
// light.
void PhongSpotLight::set_light(const SpotLight& light, const glm::mat4& light_space) {
    write_light(&light, sizeof(light));
    write_light_space(light_space);
}

// All spot binders draw from the same sequence. If A, B and then A set their flags from a counter
// of 1, A writes 2, B writes 3 and A writes 4.
void PhongSpotLight::set_texture_flags(const std::array<std::int32_t, 4>& flags) {
    PhongBinder::set_texture_flags(flags);
    write(material_set(), 6, advance_spot_sample_counter());
}

PhongPointLight::PhongPointLight(IDeviceContext<0>& context)
    : PhongBinder(context, sizeof(Light), 2, {0, 1, 0, 0}) {}

// This record keeps colour before direction, the reverse of the directional one, so the two cannot
// be swapped as raw bytes.
void PhongPointLight::set_light(const Light& light) {
    write_light(&light, sizeof(light));
    write_light_space(point_light_space(light.position, light.direction));
}

std::int32_t advance_spot_sample_counter() {
    std::int32_t value = spot_counter.load();
    // A failed exchange reloads value, so the next try computes from the current count and no step
    // is lost between threads. On success value still holds the old count, which is why the return
    // adds one again: 198 gives 199, and 199 gives 0.
    while (!spot_counter.compare_exchange_weak(value, (value + 1) % 200)) {
    }
    return (value + 1) % 200;
}

// Reads without advancing; another thread may move the counter before the result is used.
std::int32_t spot_sample_counter() { return spot_counter.load(); }

glm::mat4 directional_light_space(const std::array<float, 4>& position, const std::array<float, 4>& direction) {
    const glm::vec3 dir = safe_direction(xyz(direction));
    // The camera backs off along the same dir it looks in, which puts the light position
    // mid-range. With position (0, 0, 0) and dir (0, -1, 0) the eye is at (0, 25, 0), and the
    // position lies 25 units deep in a range of 0.1 to 50.
    const glm::mat4 view = look_along(xyz(position) - 25.0f * dir, dir);
    const glm::mat4 projection = glm::orthoRH_NO(-25.0f, 25.0f, -25.0f, 25.0f, 0.1f, 50.0f);
    // The rightmost factor applies first. The NO projection gives depths of -1..1, so the remap
    // has to come last.
    return depth_remap() * projection * view;
}

glm::mat4 point_light_space(const std::array<float, 4>& position, const std::array<float, 4>& direction) {
    const glm::mat4 view = look_along(xyz(position), xyz(direction));
    // The angle is in radians and vertical. With the 4/3 aspect the horizontal field comes to
    // about 57.8 degrees.
    const glm::mat4 projection = glm::perspectiveRH_NO(glm::quarter_pi<float>(),
                                                       4.0f / 3.0f, 0.1f, 50.0f);
    return depth_remap() * projection * view;
}

}  // namespace velmar::backend
