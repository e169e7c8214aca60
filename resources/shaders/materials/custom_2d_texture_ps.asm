// The editor layer's pixels: the texture (t0) through its sampler (s1) times the vertex colour.
ps_4_0
.binding uiSampler sampler s1
.binding uiTexture texture2d t0 float4
.input SV_POSITION 0 xyzw 0 POS float
.input COLOR 0 xyzw 1 NONE float
.input TEXCOORD 0 xy 2 NONE float
.output SV_Target 0 xyzw 0 TARGET float

dcl_sampler s1, mode_default
dcl_resource_texture2d (float,float,float,float) t0
dcl_input_ps linear v1.xyzw
dcl_input_ps linear v2.xy
dcl_output o0.xyzw
dcl_temps 1
sample r0.xyzw, v2.xyxx, t0.xyzw, s1
mul o0.xyzw, r0.xyzw, v1.xyzw
ret
