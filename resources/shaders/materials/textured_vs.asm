// Transforms (x, y, z, 1) by the model-view-projection matrix of Transform (stored column by
// column) and passes TEXCOORD0 on; also the vertex program of "Custom Color".
vs_4_0
.cbuffer Transform 64
.var mvp 0 64 row_major float4x4 used
.binding Transform cbuffer b0
.input POSITION 0 xyz 0 NONE float
.input TEXCOORD 0 xy 1 NONE float
.output SV_POSITION 0 xyzw 0 POS float
.output TEXCOORD 0 xy 1 NONE float

dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyz
dcl_input v1.xy
dcl_output_siv o0.xyzw, position
dcl_output o1.xy
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, v0.xxxx, cb0[0].xyzw, r0.xyzw
mad r0.xyzw, v0.zzzz, cb0[2].xyzw, r0.xyzw
add o0.xyzw, r0.xyzw, cb0[3].xyzw
mov o1.xy, v1.xyxx
ret
