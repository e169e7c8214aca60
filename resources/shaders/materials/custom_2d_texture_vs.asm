// The editor layer's vertices: POSITION (x, y) through the row-major projection of Projection,
// COLOR and TEXCOORD0 passed on.
vs_4_0
.cbuffer Projection 64
.var projection 0 64 row_major float4x4 used
.binding Projection cbuffer b0
.input POSITION 0 xy 0 NONE float
.input COLOR 0 xyzw 1 NONE float
.input TEXCOORD 0 xy 2 NONE float
.output SV_POSITION 0 xyzw 0 POS float
.output COLOR 0 xyzw 1 NONE float
.output TEXCOORD 0 xy 2 NONE float

dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xy
dcl_input v1.xyzw
dcl_input v2.xy
dcl_output_siv o0.xyzw, position
dcl_output o1.xyzw
dcl_output o2.xy
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, v0.xxxx, cb0[0].xyzw, r0.xyzw
add o0.xyzw, r0.xyzw, cb0[3].xyzw
mov o1.xyzw, v1.xyzw
mov o2.xy, v2.xyxx
ret
