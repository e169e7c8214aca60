// Textured quad: SV_POSITION component k = dot(POSITION, cb0[k]) (column-major matrix, position on
// the left), TEXCOORD0 passed on unchanged.
vs_4_0
.creator "Microsoft (R) HLSL Shader Compiler 10.1"
.flags 0x101
.struct MVP
.member mvp 0 column_major float4x4
.endstruct
.cbuffer mvp 64
.var mvp 0 64 MVP used
.binding mvp cbuffer b0
.input POSITION 0 xyzw 0 NONE float
.input TEXCOORD 0 xy 1 NONE float
.output SV_POSITION 0 xyzw 0 POS float
.output TEXCOORD 0 xy 1 NONE float

dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyzw
dcl_input v1.xy
dcl_output_siv o0.xyzw, position
dcl_output o1.xy
dp4 o0.x, v0.xyzw, cb0[0].xyzw
dp4 o0.y, v0.xyzw, cb0[1].xyzw
dp4 o0.z, v0.xyzw, cb0[2].xyzw
dp4 o0.w, v0.xyzw, cb0[3].xyzw
mov o1.xy, v1.xyxx
ret
