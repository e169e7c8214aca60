// Writes the diffuse colour of Material unchanged.
ps_4_0
.cbuffer Material 16
.var diffuse 0 16 float4 used
.binding Material cbuffer b0
.input SV_POSITION 0 xyzw 0 POS float
.input NORMAL 0 xyz 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float

dcl_constantbuffer cb0[1], immediateIndexed
dcl_output o0.xyzw
mov o0.xyzw, cb0[0].xyzw
ret
