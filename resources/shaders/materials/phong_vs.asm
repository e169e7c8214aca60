// The vertex program of the Phong light passes. Transforms (x, y, z, 1) by the model-view-projection
// with the same instructions as the ambient program, so the light passes' "equal" depth test meets
// the depth the ambient pass wrote; hands the pixel program the texture coordinate, the world
// normal and position, and the position in the light's clip space.
// cb0: model-view-projection, model-view, model, normal matrix; cb1: the light-space matrix.
vs_4_0
.cbuffer Transforms 256
.var mvp 0 64 float4x4 used
.var model_view 64 64 float4x4
.var model 128 64 float4x4 used
.var normal_matrix 192 64 float4x4 used
.cbuffer LightSpace 64
.var light_space 0 64 float4x4 used
.binding Transforms cbuffer b0
.binding LightSpace cbuffer b1
.input POSITION 0 xyz 0 NONE float
.input NORMAL 0 xyz 1 NONE float
.input TEXCOORD 0 xy 2 NONE float
.output SV_POSITION 0 xyzw 0 POS float
.output TEXCOORD 0 xy 1 NONE float
.output NORMAL 0 xyz 2 NONE float
.output TEXCOORD 1 xyz 3 NONE float
.output TEXCOORD 2 xyzw 4 NONE float

dcl_constantbuffer cb0[16], immediateIndexed
dcl_constantbuffer cb1[4], immediateIndexed
dcl_input v0.xyz
dcl_input v1.xyz
dcl_input v2.xy
dcl_output_siv o0.xyzw, position
dcl_output o1.xy
dcl_output o2.xyz
dcl_output o3.xyz
dcl_output o4.xyzw
dcl_temps 2
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, v0.xxxx, cb0[0].xyzw, r0.xyzw
mad r0.xyzw, v0.zzzz, cb0[2].xyzw, r0.xyzw
add o0.xyzw, r0.xyzw, cb0[3].xyzw
mov o1.xy, v2.xyxx
// world normal: the normal matrix applied to (n, 0)
mul r0.xyz, v1.yyyy, cb0[13].xyzx
mad r0.xyz, v1.xxxx, cb0[12].xyzx, r0.xyzx
mad o2.xyz, v1.zzzz, cb0[14].xyzx, r0.xyzx
// world position
mul r0.xyzw, v0.yyyy, cb0[9].xyzw
mad r0.xyzw, v0.xxxx, cb0[8].xyzw, r0.xyzw
mad r0.xyzw, v0.zzzz, cb0[10].xyzw, r0.xyzw
add r0.xyzw, r0.xyzw, cb0[11].xyzw
mov o3.xyz, r0.xyzx
// the world position in the light's clip space
mul r1.xyzw, r0.yyyy, cb1[1].xyzw
mad r1.xyzw, r0.xxxx, cb1[0].xyzw, r1.xyzw
mad r1.xyzw, r0.zzzz, cb1[2].xyzw, r1.xyzw
mad o4.xyzw, r0.wwww, cb1[3].xyzw, r1.xyzw
ret
