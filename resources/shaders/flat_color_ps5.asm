// Writes the colour of the colors buffer unchanged; TEXCOORD2 is declared in the signature, never read.
// Built as embedded_draw_ps5 and embedded_pick_ps5.
ps_5_0
.creator "Microsoft (R) HLSL Shader Compiler 10.1"
.flags 0x101
.cbuffer colors 16
.var _12_objectColor 0 16 float4 used
.binding colors cbuffer b0
.input TEXCOORD 2 xy 0 NONE float
.output SV_Target 0 xyzw 0 TARGET float

dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[1], immediateIndexed
dcl_output o0.xyzw
mov o0.xyzw, cb0[0].xyzw
ret
