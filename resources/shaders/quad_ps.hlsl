Texture2D txDiffuse : register(t0);
SamplerState samLinear : register(s1);

cbuffer MeshColor : register(b2)
{
    float4 objectColor;
};

struct PS_INPUT
{
    float4 Pos : SV_POSITION;
    float2 Tex : TEXCOORD0;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 diffuse_tex = txDiffuse.Sample(samLinear, input.Tex);
    float4 diffuse_col = diffuse_tex;
    return diffuse_col;
}
