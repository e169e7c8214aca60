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

struct PS_OUTPUT
{
    float4 ifColor : SV_Target0;
    float depth_v : SV_Depth;
};

PS_OUTPUT main(PS_INPUT input)
{
    PS_OUTPUT output;
    float4 diffuse_tex = txDiffuse.Sample(samLinear, input.Tex);
    output.ifColor = float4(0.0f, 0.0f, 0.0f, 0.0f);
    output.depth_v = diffuse_tex.x;
    return output;
}
