// Phong point light: the diffuse and specular light of one point light, attenuated with distance,
// added onto the ambient pass's image. Point lights cast no shadow.
// Flags (cb5): x a material texture (the diffuse texture is used), y always 1, z normal map.
ps_4_0
.cbuffer PointLight 64
.var position 0 16 float4 used
.var color 16 16 float4 used
.var direction 32 16 float4
.var intensity 48 4 float used
.var linear_factor 52 4 float used
.var unused 56 4 float
.var quadratic_factor 60 4 float used
.binding PointLight cbuffer b0
dcl_constantbuffer cb0[4], immediateIndexed
.cbuffer View 16
.var view_position 0 16 float4 used
.binding View cbuffer b2
dcl_constantbuffer cb2[1], immediateIndexed
.include "phong_material.inc"

.include "phong_normal.inc"
.include "phong_towards_light.inc"
add r3.xyz, cb2[0].xyzx, -v3.xyzx
.include "phong_shading.inc"
add r2.xyz, r2.xyzx, r4.yzwy
// r7.y: the attenuation 1 / (1 + linear d + quadratic d^2); the record has no constant factor
mad r7.y, cb0[3].w, r6.w, cb0[3].y
mad r7.y, r7.y, r6.w, l(1.0)
div r7.y, l(1.0), r7.y
mul r2.xyz, r2.xyzx, r7.yyyy
mul r2.xyz, r2.xyzx, cb0[1].xyzx
mul o0.xyz, r2.xyzx, cb0[3].xxxx
// alpha stays as the ambient pass wrote it (the light passes add)
mov o0.w, l(0.0)
ret
