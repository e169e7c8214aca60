// The sample of the diffuse texture (t0) through its sampler (s0) at TEXCOORD0.
ps_4_0
.binding diffuseSampler sampler s0
.binding diffuseTex texture2d t0 float4
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float

dcl_sampler s0, mode_default
dcl_resource_texture2d (float,float,float,float) t0
dcl_input_ps linear v1.xy
dcl_output o0.xyzw
sample o0.xyzw, v1.xyxx, t0.xyzw, s0
ret
