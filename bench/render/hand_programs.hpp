#pragma once
// The render road's material programs written by hand in GLSL 4.50: the ambient pass's
// ("Custom Color" with its vertex program) and the directional light pass's ("Phong Dir" with
// "Phong" vertex program), computing what their byte code computes, flags and branches included.
// A prelude defines VS_CB and PS_CB (uniform-buffer binding of each stage's constant buffer 0),
// IN_<SEMANTIC><index> (attribute locations) and UNIT_T<n> (the texture unit of texture register n).

namespace velmar::bench {

// Both vertex programs transform the position with the same invariant expression, so the light
// pass's "equal" depth test meets the depth the ambient pass wrote, as the byte code arranges.
inline constexpr const char* hand_textured_vs = R"(
out gl_PerVertex { vec4 gl_Position; };
invariant gl_Position;
layout(location = IN_POSITION0) in vec3 position;
layout(location = IN_TEXCOORD0) in vec2 uv_in;
layout(std140, binding = VS_CB + 0) uniform Transform { mat4 mvp; };
layout(location = 1) out vec2 uv;
void main() {
    gl_Position = mvp * vec4(position, 1.0);
    uv = uv_in;
})";

// The colour (white when the colour flag is off), times the diffuse texture when its flag is on;
// a fully transparent texel writes nothing.
inline constexpr const char* hand_custom_color_ps = R"(
layout(std140, binding = PS_CB + 0) uniform Color { vec4 color; };
layout(std140, binding = PS_CB + 5) uniform Flags { ivec3 flags; };
layout(binding = UNIT_T2) uniform sampler2D diffuse_tex;
layout(location = 1) in vec2 uv;
layout(location = 0) out vec4 colour;
void main() {
    vec4 c = flags.y != 0 ? color : vec4(1.0);
    if (flags.x != 0) {
        vec4 t = texture(diffuse_tex, uv);
        if (t.a < 0.002) discard;
        c *= t;
    }
    colour = c;
})";

inline constexpr const char* hand_phong_vs = R"(
out gl_PerVertex { vec4 gl_Position; };
invariant gl_Position;
layout(location = IN_POSITION0) in vec3 position;
layout(location = IN_NORMAL0) in vec3 normal;
layout(location = IN_TEXCOORD0) in vec2 uv_in;
layout(std140, binding = VS_CB + 0) uniform Transforms { mat4 mvp, model_view, model, normal_matrix; };
layout(std140, binding = VS_CB + 1) uniform LightSpace { mat4 light_space; };
layout(location = 1) out vec2 uv;
layout(location = 2) out vec3 world_normal;
layout(location = 3) out vec3 world_position;
layout(location = 4) out vec4 light_position;
void main() {
    gl_Position = mvp * vec4(position, 1.0);
    uv = uv_in;
    world_normal = mat3(normal_matrix) * normal;
    vec4 world = model * vec4(position, 1.0);
    world_position = world.xyz;
    light_position = light_space * world;
})";

// One directional light's diffuse and specular light (Phong), optionally textured, normal-mapped
// (a frame from the derivatives) and shadowed through the light's map; alpha 0, as the light adds.
inline constexpr const char* hand_phong_dir_ps = R"(
layout(std140, binding = PS_CB + 0) uniform Light { vec4 light_pos, direction, light_color; float intensity; };
layout(std140, binding = PS_CB + 1) uniform Material { vec4 ambient, diffuse, specular; float shininess; };
layout(std140, binding = PS_CB + 4) uniform View { vec4 view_position; };
layout(std140, binding = PS_CB + 5) uniform Flags { ivec4 flags; };
layout(binding = UNIT_T2) uniform sampler2D diffuse_tex;
layout(binding = UNIT_T3) uniform sampler2D specular_tex;
layout(binding = UNIT_T4) uniform sampler2D normal_tex;
layout(binding = UNIT_T5) uniform sampler2D shadow_map;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec3 world_normal;
layout(location = 3) in vec3 world_position;
layout(location = 4) in vec4 light_position;
layout(location = 0) out vec4 colour;
void main() {
    vec3 n = normalize(world_normal);
    if (flags.z != 0) {
        vec3 dpx = dFdx(world_position), dpy = dFdy(world_position);
        vec2 dtx = dFdx(uv), dty = dFdy(uv);
        vec3 a = cross(dpy, n), b = cross(n, dpx);
        vec3 t = a * dtx.x + b * dty.x, bt = a * dtx.y + b * dty.y;
        float s = inversesqrt(max(max(dot(t, t), dot(bt, bt)), 1e-30));
        vec3 m = texture(normal_tex, uv).xyz * 2.0 - 1.0;
        vec3 mapped = t * s * m.x + bt * s * m.y + n * m.z;
        n = mapped * inversesqrt(max(dot(mapped, mapped), 1e-30));
    }
    vec3 d = dot(direction.xyz, direction.xyz) < 1e-12 ? vec3(0.0, 0.0, 1.0) : direction.xyz;
    vec3 l = -normalize(d);
    vec3 v = view_position.xyz - world_position;
    v *= inversesqrt(max(dot(v, v), 1e-12));
    float cosine = max(dot(n, l), 0.0);
    vec3 lit = diffuse.rgb;
    if (flags.x != 0) lit *= texture(diffuse_tex, uv).rgb;
    lit *= cosine;
    vec3 r = 2.0 * dot(n, l) * n - l;
    float highlight = cosine > 0.0 ? exp2(log2(max(dot(r, v), 1e-8)) * shininess) : 0.0;
    vec3 shine = highlight * specular.rgb;
    if (flags.y != 0) shine *= texture(specular_tex, uv).rgb;
    lit += shine;
    float unshadowed = 1.0;
    if (flags.w != 0) {
        vec3 p = light_position.xyz / light_position.w;
        vec2 at = p.xy * vec2(0.5, -0.5) + 0.5;
        if (all(greaterThanEqual(at, vec2(0.0))) && all(lessThanEqual(at, vec2(1.0))) && p.z <= 1.0 &&
            light_position.w > 0.0) {
            if (texture(shadow_map, at).r < p.z - (0.0055 - cosine * 0.004)) unshadowed = 0.0;
        }
    }
    colour = vec4(lit * unshadowed * light_color.rgb * intensity, 0.0);
})";

}  // namespace velmar::bench
