// Depth copy: SV_Depth = red of txDiffuse (t0) sampled through samLinear (s1) at TEXCOORD0;
// SV_Target = (0, 0, 0, 0).
ps_4_0
.creator "Microsoft (R) HLSL Shader Compiler 10.1"
.flags 0x101
.binding samLinear sampler s1
.binding txDiffuse texture2d t0 float4
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float
.output SV_Depth 0 x oDepth DEPTH float

dcl_sampler s1, mode_default
dcl_resource_texture2d (float,float,float,float) t0
dcl_input_ps linear v1.xy
dcl_output o0.xyzw
dcl_output oDepth
dcl_temps 1
mov o0.xyzw, l(0, 0, 0, 0)
sample r0.xyzw, v1.xyxx, t0.xyzw, s1
mov oDepth, r0.x
ret
