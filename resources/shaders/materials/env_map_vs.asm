// Environment box: the cube's corners as directions (w = 0), so the box stays centred on the eye,
// by the view-projection matrix; the depth is put just in front of the far plane, so the box lies
// behind everything the ambient pass drew and in front of its cleared depth of 1. The direction
// looked up has x negated: cube faces are laid out for a left-handed viewer, the world is
// right-handed, so without it every face would read mirrored and +X would lie on the viewer's left.
vs_4_0
.cbuffer ViewProjection 64
.var view_projection 0 64 row_major float4x4 used
.binding ViewProjection cbuffer b0
.input POSITION 0 xyz 0 NONE float
.output SV_POSITION 0 xyzw 0 POS float
.output TEXCOORD 0 xyz 1 NONE float

dcl_constantbuffer cb0[3], immediateIndexed
dcl_input v0.xyz
dcl_output_siv o0.xyzw, position
dcl_output o1.xyz
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, v0.xxxx, cb0[0].xyzw, r0.xyzw
mad r0.xyzw, v0.zzzz, cb0[2].xyzw, r0.xyzw
mul r0.z, r0.w, l(0.999999)
mov o0.xyzw, r0.xyzw
mov o1.xyz, v0.xyzx
mov o1.x, -v0.x
ret
