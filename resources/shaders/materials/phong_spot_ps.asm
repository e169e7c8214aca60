// Phong spot light: the diffuse and specular light of one spot light within its cone, attenuated
// with distance, added onto the ambient pass's image; shadowed through its shadow map (flag w).
// Flags (cb5): x diffuse texture, y specular texture, z normal map, w shadow map. The spot sample
// counter (cb6) is not read.
ps_4_0
.cbuffer SpotLight 80
.var position 0 16 float4 used
.var direction 16 16 float4 used
.var color 32 16 float4 used
.var intensity 48 4 float used
.var cos_cutoff 52 4 float used
.var cos_outer_cutoff 56 4 float used
.var linear_factor 60 4 float used
.var constant_factor 64 4 float used
.var quadratic_factor 68 4 float used
.binding SpotLight cbuffer b0
dcl_constantbuffer cb0[5], immediateIndexed
.cbuffer View 16
.var view_position 0 16 float4 used
.binding View cbuffer b2
dcl_constantbuffer cb2[1], immediateIndexed
.include "phong_material.inc"
.binding shadowSampler sampler s5
.binding shadowMap texture2d t5 float4
dcl_sampler s5, mode_default
dcl_resource_texture2d (float,float,float,float) t5
dcl_input_ps linear v4.xyzw

.include "phong_normal.inc"
.include "phong_towards_light.inc"
add r3.xyz, cb2[0].xyzx, -v3.xyzx
.include "phong_shading.inc"
.include "phong_specular_map.inc"
mov r5.zw, l(0.0, 0.0, 0.0005, 0.00065)
.include "phong_shadow.inc"
// r7.y: the cone (full inside the inner cut-off, none outside the outer one, linear between)
// over the attenuation constant + linear d + quadratic d^2
.include "phong_light_axis.inc"
dp3 r7.x, -r1.xyzx, r7.xyzx
add r7.x, r7.x, -cb0[3].z
add r7.y, cb0[3].y, -cb0[3].z
max r7.y, r7.y, l(0.0001)
div_sat r7.x, r7.x, r7.y
mad r7.y, cb0[4].y, r6.w, cb0[3].w
mad r7.y, r7.y, r6.w, cb0[4].x
max r7.y, r7.y, l(0.0001)
div r7.y, r7.x, r7.y
mul r2.xyz, r2.xyzx, r5.xxxx
mul r2.xyz, r2.xyzx, r7.yyyy
mul r2.xyz, r2.xyzx, cb0[2].xyzx
mul o0.xyz, r2.xyzx, cb0[3].xxxx
// alpha stays as the ambient pass wrote it (the light passes add)
mov o0.w, l(0.0)
ret
