// Transforms (x, y, z, 1) by the row_major matrix in MvpBuffer: x*cb0[0] + y*cb0[1] + z*cb0[2] + cb0[3];
// passes TEXCOORD0 on as TEXCOORD2. The vs_4_0 build of the same source (no global flags): embedded_pick_vs4.
vs_4_0
.creator "Microsoft (R) HLSL Shader Compiler 10.1"
.flags 0x101
.cbuffer MvpBuffer 64
.var _19_mvp 0 64 row_major float4x4 used
.binding MvpBuffer cbuffer b0
.input POSITION 0 xyz 0 NONE float
.input TEXCOORD 0 xy 1 NONE float
.output TEXCOORD 2 xy 0 NONE float
.output SV_Position 0 xyzw 1 POS float

dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyz
dcl_input v1.xy
dcl_output o0.xy
dcl_output_siv o1.xyzw, position
dcl_temps 1
mov o0.xy, v1.xyxx
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, v0.xxxx, cb0[0].xyzw, r0.xyzw
mad r0.xyzw, v0.zzzz, cb0[2].xyzw, r0.xyzw
add o1.xyzw, r0.xyzw, cb0[3].xyzw
ret
