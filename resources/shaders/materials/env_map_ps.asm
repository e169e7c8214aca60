// Environment box: the cube map in the direction of the box's point.
ps_4_0
.binding env_sampler sampler s0
.binding env_tex texturecube t0 float4
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xyz 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float

dcl_sampler s0, mode_default
dcl_resource_texturecube (float,float,float,float) t0
dcl_input_ps linear v1.xyz
dcl_output o0.xyzw
sample o0.xyzw, v1.xyzx, t0, s0
ret
