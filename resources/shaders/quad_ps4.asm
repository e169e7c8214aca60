// Colour copy: the sample of txDiffuse (t0) through samLinear (s1) at TEXCOORD0, unchanged.
ps_4_0
.creator "Microsoft (R) HLSL Shader Compiler 10.1"
.flags 0x101
.binding samLinear sampler s1
.binding txDiffuse texture2d t0 float4
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float

dcl_sampler s1, mode_default
dcl_resource_texture2d (float,float,float,float) t0
dcl_input_ps linear v1.xy
dcl_output o0.xyzw
sample o0.xyzw, v1.xyxx, t0.xyzw, s1
ret
