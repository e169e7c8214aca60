cbuffer colors : register(b0)
{
    float4 objectColor : packoffset(c0);
};

cbuffer cond_buffer : register(b5)
{
    int has_texture : packoffset(c0.x);
    int has_color : packoffset(c0.y);
    int has_normal_map : packoffset(c0.z);
};

Texture2D<float4> diffuseTex : register(t2);
SamplerState diffuse_sampler : register(s2);

static float2 TexCoords;
static float4 ifColor;

struct SPIRV_Cross_Input
{
    float2 TexCoords : TEXCOORD2;
};

struct SPIRV_Cross_Output
{
    float4 ifColor : SV_Target0;
};

void frag_main()
{
    float4 diffuse_color;
    if ((has_texture != 0) && (has_color != 0))
    {
        diffuse_color = diffuseTex.Sample(diffuse_sampler, TexCoords) * objectColor;
    }
    else if (has_texture != 0)
    {
        diffuse_color = diffuseTex.Sample(diffuse_sampler, TexCoords);
    }
    else
    {
        diffuse_color = (has_color != 0) ? objectColor : float4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (diffuse_color.w < 0.05f)
    {
        clip(-1);
    }
    ifColor = diffuse_color;
}

SPIRV_Cross_Output main(SPIRV_Cross_Input stage_input)
{
    TexCoords = stage_input.TexCoords;
    frag_main();
    SPIRV_Cross_Output stage_output;
    stage_output.ifColor = ifColor;
    return stage_output;
}
