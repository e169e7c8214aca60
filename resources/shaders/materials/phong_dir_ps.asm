// Phong directional light: the diffuse and specular light of one directional light, added onto the
// ambient pass's image; shadowed through the light's shadow map when flag w is set.
// Flags (cb5): x diffuse texture, y specular texture, z normal map, w shadow map.
ps_4_0
.cbuffer Light 64
.var position 0 16 float4
.var direction 16 16 float4 used
.var color 32 16 float4 used
.var intensity 48 4 float used
.binding Light cbuffer b0
dcl_constantbuffer cb0[4], immediateIndexed
.cbuffer View 16
.var view_position 0 16 float4 used
.binding View cbuffer b4
dcl_constantbuffer cb4[1], immediateIndexed
.include "phong_material.inc"
.binding shadowSampler sampler s5
.binding shadowMap texture2d t5 float4
dcl_sampler s5, mode_default
dcl_resource_texture2d (float,float,float,float) t5
dcl_input_ps linear v4.xyzw

.include "phong_normal.inc"
// L (r1): towards the light, against its direction
.include "phong_light_axis.inc"
mov r1.xyz, -r7.xyzx
add r3.xyz, cb4[0].xyzx, -v3.xyzx
.include "phong_shading.inc"
.include "phong_specular_map.inc"
mov r5.zw, l(0.0, 0.0, 0.004, 0.0055)
.include "phong_shadow.inc"
mul r2.xyz, r2.xyzx, r5.xxxx
mul r2.xyz, r2.xyzx, cb0[2].xyzx
mul o0.xyz, r2.xyzx, cb0[3].xxxx
// alpha stays as the ambient pass wrote it (the light passes add)
mov o0.w, l(0.0)
ret
