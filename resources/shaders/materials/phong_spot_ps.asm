// Phong spot light: the diffuse and specular light of one spot light within its cone, attenuated
// with distance, added onto the ambient pass's image; shadowed through its shadow map (flag w).
// Flags (cb5): x diffuse texture, y specular texture, z normal map, w shadow map.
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
.cbuffer Material 64
.var ambient 0 16 float4
.var diffuse 16 16 float4 used
.var specular 32 16 float4 used
.var shininess 48 4 float used
.cbuffer View 16
.var view_position 0 16 float4 used
.cbuffer Flags 16
.var flags 0 16 int4 used
.binding SpotLight cbuffer b0
.binding Material cbuffer b1
.binding View cbuffer b2
.binding Flags cbuffer b5
.binding diffuseSampler sampler s2
.binding specularSampler sampler s3
.binding normalSampler sampler s4
.binding shadowSampler sampler s5
.binding diffuseTex texture2d t2 float4
.binding specularTex texture2d t3 float4
.binding normalTex texture2d t4 float4
.binding shadowMap texture2d t5 float4
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.input NORMAL 0 xyz 2 NONE float
.input TEXCOORD 1 xyz 3 NONE float
.input TEXCOORD 2 xyzw 4 NONE float
.output SV_Target 0 xyzw 0 TARGET float

dcl_constantbuffer cb0[5], immediateIndexed
dcl_constantbuffer cb1[4], immediateIndexed
dcl_constantbuffer cb2[1], immediateIndexed
dcl_constantbuffer cb5[1], immediateIndexed
dcl_sampler s2, mode_default
dcl_sampler s3, mode_default
dcl_sampler s4, mode_default
dcl_sampler s5, mode_default
dcl_resource_texture2d (float,float,float,float) t2
dcl_resource_texture2d (float,float,float,float) t3
dcl_resource_texture2d (float,float,float,float) t4
dcl_resource_texture2d (float,float,float,float) t5
dcl_input_ps linear v1.xy
dcl_input_ps linear v2.xyz
dcl_input_ps linear v3.xyz
dcl_input_ps linear v4.xyzw
dcl_output o0.xyzw
dcl_temps 9
// N (r0): the interpolated normal; with a normal map (flag z) that map's normal in the frame the
// position and texture-coordinate derivatives span, so meshes need no tangent stream.
dp3 r0.w, v2.xyzx, v2.xyzx
rsq r0.w, r0.w
mul r0.xyz, r0.wwww, v2.xyzx
if_nz cb5[0].z
  deriv_rtx r1.xyz, v3.xyzx
  deriv_rty r2.xyz, v3.xyzx
  deriv_rtx r3.xy, v1.xyxx
  deriv_rty r3.zw, v1.xxxy
  // cross(dp/dy, N) and cross(N, dp/dx)
  mul r4.xyz, r2.zxyz, r0.yzxy
  mad r4.xyz, r2.yzxy, r0.zxyz, -r4.xyzx
  mul r5.xyz, r0.zxyz, r1.yzxy
  mad r5.xyz, r0.yzxy, r1.zxyz, -r5.xyzx
  // tangent r1 and bitangent r2, scaled by the longer one's length
  mul r1.xyz, r4.xyzx, r3.xxxx
  mad r1.xyz, r5.xyzx, r3.zzzz, r1.xyzx
  mul r2.xyz, r4.xyzx, r3.yyyy
  mad r2.xyz, r5.xyzx, r3.wwww, r2.xyzx
  dp3 r3.x, r1.xyzx, r1.xyzx
  dp3 r3.y, r2.xyzx, r2.xyzx
  max r3.x, r3.x, r3.y
  max r3.x, r3.x, l(1e-30)
  rsq r3.x, r3.x
  mul r1.xyz, r1.xyzx, r3.xxxx
  mul r2.xyz, r2.xyzx, r3.xxxx
  sample r4.xyzw, v1.xyxx, t4.xyzw, s4
  mad r4.xyz, r4.xyzx, l(2.0, 2.0, 2.0, 0.0), l(-1.0, -1.0, -1.0, 0.0)
  mul r1.xyz, r1.xyzx, r4.xxxx
  mad r1.xyz, r2.xyzx, r4.yyyy, r1.xyzx
  mad r1.xyz, r0.xyzx, r4.zzzz, r1.xyzx
  dp3 r0.w, r1.xyzx, r1.xyzx
  max r0.w, r0.w, l(1e-30)
  rsq r0.w, r0.w
  mul r0.xyz, r1.xyzx, r0.wwww
endif
// L (r1): towards the light; r6.w the distance to it
add r1.xyz, cb0[0].xyzx, -v3.xyzx
dp3 r1.w, r1.xyzx, r1.xyzx
max r1.w, r1.w, l(1e-12)
sqrt r6.w, r1.w
rsq r1.w, r1.w
mul r1.xyz, r1.xyzx, r1.wwww
// r1.w: the diffuse cosine; r2: the diffuse term
dp3 r1.w, r0.xyzx, r1.xyzx
max r1.w, r1.w, l(0.0)
mov r2.xyz, cb1[1].xyzx
if_nz cb5[0].x
  sample r3.xyzw, v1.xyxx, t2.xyzw, s2
  mul r2.xyz, r2.xyzx, r3.xyzx
endif
mul r2.xyz, r2.xyzx, r1.wwww
// the specular term (r4.yzw): the viewer's direction against L mirrored about N, to the shininess
add r3.xyz, cb2[0].xyzx, -v3.xyzx
dp3 r3.w, r3.xyzx, r3.xyzx
max r3.w, r3.w, l(1e-12)
rsq r3.w, r3.w
mul r3.xyz, r3.xyzx, r3.wwww
dp3 r4.w, r0.xyzx, r1.xyzx
add r4.w, r4.w, r4.w
mad r4.xyz, r4.wwww, r0.xyzx, -r1.xyzx
dp3 r4.x, r4.xyzx, r3.xyzx
max r4.x, r4.x, l(1e-8)
log r4.x, r4.x
mul r4.x, r4.x, cb1[3].x
exp r4.x, r4.x
lt r4.y, l(0.0), r1.w
movc r4.x, r4.y, r4.x, l(0.0)
mul r4.yzw, r4.xxxx, cb1[2].xxyz
if_nz cb5[0].y
  sample r5.xyzw, v1.xyxx, t3.xyzw, s3
  mul r4.yzw, r4.yyzw, r5.xxyz
endif
add r2.xyz, r2.xyzx, r4.yzwy
// r5.x: 1 where lit, 0 where the shadow map (flag w) holds something nearer the light. The
// light-space matrix maps depth to 0..1, as the shadow pass does for the depth it writes.
mov r5.x, l(1.0)
if_nz cb5[0].w
  div r6.xyz, v4.xyzx, v4.wwww
  mad r6.xy, r6.xyxx, l(0.5, -0.5, 0.0, 0.0), l(0.5, 0.5, 0.0, 0.0)
  // only inside the map
  ge r7.xy, r6.xyxx, l(0.0, 0.0, 0.0, 0.0)
  ge r7.zw, l(1.0, 1.0, 1.0, 1.0), r6.xxxy
  and r7.xy, r7.xyxx, r7.zwzz
  and r7.x, r7.x, r7.y
  ge r7.y, l(1.0), r6.z
  and r7.x, r7.x, r7.y
  lt r7.y, l(0.0), v4.w
  and r7.x, r7.x, r7.y
  if_nz r7.x
    sample r8.xyzw, r6.xyxx, t5.xyzw, s5
    // the bias grows as the surface turns away from the light
    mad r7.z, -r1.w, l(0.0005), l(0.00065)
    add r7.z, r6.z, -r7.z
    lt r7.z, r8.x, r7.z
    movc r5.x, r7.z, l(0.0), l(1.0)
  endif
endif
// r7.y: the cone (full inside the inner cut-off, none outside the outer one, linear between)
// over the attenuation constant + linear d + quadratic d^2
dp3 r7.w, cb0[1].xyzx, cb0[1].xyzx
lt r7.x, r7.w, l(1e-12)
movc r7.xyz, r7.xxxx, l(0.0, 0.0, 1.0, 0.0), cb0[1].xyzx
dp3 r7.w, r7.xyzx, r7.xyzx
rsq r7.w, r7.w
mul r7.xyz, r7.xyzx, r7.wwww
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
