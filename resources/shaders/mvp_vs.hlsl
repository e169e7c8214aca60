cbuffer MvpBuffer : register(b0)
{
    row_major float4x4 _19_mvp : packoffset(c0);
};

static float4 gl_Position;
static float3 vPosition;
static float2 TexCoords;
static float2 tex;

struct SPIRV_Cross_Input
{
    float3 vPosition : POSITION;
    float2 tex : TEXCOORD0;
};

struct SPIRV_Cross_Output
{
    float2 TexCoords : TEXCOORD2;
    float4 gl_Position : SV_Position;
};

void vert_main()
{
    gl_Position = mul(float4(vPosition, 1.0f), _19_mvp);
    TexCoords = tex;
}

SPIRV_Cross_Output main(SPIRV_Cross_Input stage_input)
{
    vPosition = stage_input.vPosition;
    tex = stage_input.tex;
    vert_main();
    SPIRV_Cross_Output stage_output;
    stage_output.gl_Position = gl_Position;
    stage_output.TexCoords = TexCoords;
    return stage_output;
}
