// Pick colour for shader model 4.0: texture * colour, texture, colour or opaque black by the
// has_texture / has_color flags (integer tests), then discard when alpha < 0.05.
ps_4_0
.creator "Microsoft (R) HLSL Shader Compiler 10.1"
.flags 0x101
.cbuffer colors 16
.var objectColor 0 16 float4 used
.cbuffer cond_buffer 16
.var has_texture 0 4 int used
.var has_color 4 4 int used
.var has_normal_map 8 4 int
.binding diffuse_sampler sampler s2
.binding diffuseTex texture2d t2 float4
.binding colors cbuffer b0
.binding cond_buffer cbuffer b5
.input TEXCOORD 2 xy 0 NONE float
.output SV_Target 0 xyzw 0 TARGET float

dcl_constantbuffer cb0[1], immediateIndexed
dcl_constantbuffer cb5[1], immediateIndexed
dcl_sampler s2, mode_default
dcl_resource_texture2d (float,float,float,float) t2
dcl_input_ps linear v0.xy
dcl_output o0.xyzw
dcl_temps 2
ine r0.xy, l(0, 0, 0, 0), cb5[0].xyxx
and r0.x, r0.y, r0.x
if_nz r0.x
  sample r1.xyzw, v0.xyxx, t2.xyzw, s2
  mul r0.xyzw, r1.xyzw, cb0[0].xyzw
else
  if_nz cb5[0].x
    sample r0.xyzw, v0.xyxx, t2.xyzw, s2
  else
    movc r0.xyzw, cb5[0].yyyy, cb0[0].xyzw, l(0, 0, 0, 1.000000)
  endif
endif
lt r1.x, r0.w, l(0.050000)
discard_nz r1.x
mov o0.xyzw, r0.xyzw
ret
