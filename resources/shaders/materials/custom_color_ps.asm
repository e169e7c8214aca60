// Ambient and shadow passes: the colour (white when the colour flag is off), times the diffuse
// texture when the texture flag is on. Flags: x texture, y colour, z normal map (unused here).
// A texel that is fully transparent (a keyed-out pixel) writes neither colour nor depth, so the
// surfaces behind it show there and the light passes, which draw on equal depth only, skip it.
ps_4_0
.cbuffer Color 16
.var color 0 16 float4 used
.cbuffer Flags 12
.var flags 0 12 int3 used
.binding diffuse_sampler sampler s2
.binding diffuse_tex texture2d t2 float4
.binding Color cbuffer b0
.binding Flags cbuffer b5
.input SV_POSITION 0 xyzw 0 POS float
.input TEXCOORD 0 xy 1 NONE float
.output SV_Target 0 xyzw 0 TARGET float

dcl_constantbuffer cb0[1], immediateIndexed
dcl_constantbuffer cb5[1], immediateIndexed
dcl_sampler s2, mode_default
dcl_resource_texture2d (float,float,float,float) t2
dcl_input_ps linear v1.xy
dcl_output o0.xyzw
dcl_temps 3
movc r0.xyzw, cb5[0].yyyy, cb0[0].xyzw, l(1.000000, 1.000000, 1.000000, 1.000000)
if_nz cb5[0].x
  sample r1.xyzw, v1.xyxx, t2, s2
  lt r2.x, r1.w, l(0.002000)
  discard_nz r2.x
  mul r0.xyzw, r0.xyzw, r1.xyzw
endif
mov o0.xyzw, r0.xyzw
ret
