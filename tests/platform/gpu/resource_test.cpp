// Creation rules, copies, staging and the checks on programs that the render code relies on.
#include "gpu_fixture.hpp"

#include "backend/embedded/embedded_shaders.hpp"

#include <array>
#include <cstring>
#include <memory>
#include <numeric>
#include <utility>

namespace velmar::gpu::test {
namespace {

class ResourceTest : public GpuTest {};

TEST_F(ResourceTest, ConstantBufferSizesMustBeMultiplesOfSixteen) {
    struct Case {
        UINT bytes;
        UINT bind;
        HRESULT expected;
    };
    const Case cases[] = {
        {20, D3D11_BIND_CONSTANT_BUFFER, E_INVALIDARG},
        {32, D3D11_BIND_CONSTANT_BUFFER, S_OK},
        {16, D3D11_BIND_CONSTANT_BUFFER | D3D11_BIND_VERTEX_BUFFER, E_INVALIDARG},
        {20, D3D11_BIND_VERTEX_BUFFER, S_OK},
        {0, D3D11_BIND_VERTEX_BUFFER, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        const D3D11_BUFFER_DESC d{c.bytes, D3D11_USAGE_DEFAULT, c.bind, 0, 0, 0};
        ComPtr<ID3D11Buffer> b;
        EXPECT_EQ(device->CreateBuffer(&d, nullptr, b.put()), c.expected) << c.bytes << " bytes, bind " << c.bind;
        EXPECT_EQ(bool(b), c.expected == S_OK);
    }
}

TEST_F(ResourceTest, TextureCreationFollowsTheFormatRules) {
    struct Case {
        DXGI_FORMAT format;
        UINT bind;
        HRESULT expected;
    };
    const Case cases[] = {
        {DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_BIND_DEPTH_STENCIL, S_OK},
        {DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE, E_INVALIDARG},
        {DXGI_FORMAT_R24G8_TYPELESS, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE, S_OK},
        {DXGI_FORMAT_R24_UNORM_X8_TYPELESS, D3D11_BIND_SHADER_RESOURCE, S_OK},
        {DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_DEPTH_STENCIL, E_INVALIDARG},
        {DXGI_FORMAT_D32_FLOAT, D3D11_BIND_RENDER_TARGET, E_INVALIDARG},
        {DXGI_FORMAT_R32_TYPELESS, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE, S_OK},
        {DXGI_FORMAT_UNKNOWN, D3D11_BIND_SHADER_RESOURCE, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        D3D11_TEXTURE2D_DESC d{8, 8, 1, 1, c.format, {1, 0}, D3D11_USAGE_DEFAULT, c.bind, 0, 0};
        ComPtr<ID3D11Texture2D> t;
        EXPECT_EQ(device->CreateTexture2D(&d, nullptr, t.put()), c.expected) << c.format << " bind " << c.bind;
    }
    // A full chain when no level count is given; a cube map needs six square slices.
    D3D11_TEXTURE2D_DESC d{300, 200, 0, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                           D3D11_BIND_SHADER_RESOURCE, 0, 0};
    ComPtr<ID3D11Texture2D> t;
    ASSERT_EQ(device->CreateTexture2D(&d, nullptr, t.put()), S_OK);
    t->GetDesc(&d);
    EXPECT_EQ(d.MipLevels, 9u);
    d = {16, 16, 1, 6, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0,
         D3D11_RESOURCE_MISC_TEXTURECUBE};
    ComPtr<ID3D11Texture2D> cube;
    ASSERT_EQ(device->CreateTexture2D(&d, nullptr, cube.put()), S_OK);
    ComPtr<ID3D11ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(cube.get(), nullptr, view.put()), S_OK);
    D3D11_SHADER_RESOURCE_VIEW_DESC vd;
    view->GetDesc(&vd);
    EXPECT_EQ(vd.ViewDimension, D3D11_SRV_DIMENSION_TEXTURECUBE);
    d.ArraySize = 2;
    EXPECT_EQ(device->CreateTexture2D(&d, nullptr, cube.put()), E_INVALIDARG);
}

TEST_F(ResourceTest, StagingRoundTripOfAFrameIsByteExact) {
    constexpr UINT w = 800, h = 600;
    std::vector<std::uint8_t> image(std::size_t{w} * h * 4);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 2654435761u >> 13);

    D3D11_TEXTURE2D_DESC d{w, h, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_STAGING, 0,
                           D3D11_CPU_ACCESS_WRITE, 0};
    ComPtr<ID3D11Texture2D> upload;
    ASSERT_EQ(device->CreateTexture2D(&d, nullptr, upload.put()), S_OK);
    D3D11_MAPPED_SUBRESOURCE m{};
    ASSERT_EQ(context->Map(upload.get(), 0, D3D11_MAP_WRITE, 0, &m), S_OK);
    ASSERT_GT(m.RowPitch, w * 4);  // the rows are padded: copies must go row by row
    for (UINT r = 0; r < h; ++r) std::memcpy(static_cast<std::uint8_t*>(m.pData) + r * m.RowPitch, &image[r * w * 4], w * 4);
    context->Unmap(upload.get(), 0);

    auto gpu = texture(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    context->CopyResource(gpu.get(), upload.get());
    EXPECT_EQ(read(gpu.get()), image);
}

TEST_F(ResourceTest, CubeMapsWithMipsRoundTripThroughStaging) {
    // Every subresource (level + face x levels) is written through one staging texture, copied to
    // the GPU and back through another.
    D3D11_TEXTURE2D_DESC d{8, 8, 3, 6, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_STAGING, 0,
                           D3D11_CPU_ACCESS_WRITE, D3D11_RESOURCE_MISC_TEXTURECUBE};
    ComPtr<ID3D11Texture2D> upload, gpu, readback;
    ASSERT_EQ(device->CreateTexture2D(&d, nullptr, upload.put()), S_OK);
    auto texel = [](UINT sub, UINT x, UINT y) { return Rgba{std::uint8_t(sub * 10), std::uint8_t(x), std::uint8_t(y), 255}; };
    for (UINT sub = 0; sub < 18; ++sub) {
        const UINT size = 8u >> (sub % 3);
        D3D11_MAPPED_SUBRESOURCE m{};
        ASSERT_EQ(context->Map(upload.get(), sub, D3D11_MAP_WRITE, 0, &m), S_OK);
        for (UINT y = 0; y < size; ++y)
            for (UINT x = 0; x < size; ++x)
                reinterpret_cast<Rgba*>(static_cast<std::uint8_t*>(m.pData) + y * m.RowPitch)[x] = texel(sub, x, y);
        context->Unmap(upload.get(), sub);
    }
    D3D11_TEXTURE2D_DESC g = d;
    g.Usage = D3D11_USAGE_DEFAULT;
    g.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    g.CPUAccessFlags = 0;
    ASSERT_EQ(device->CreateTexture2D(&g, nullptr, gpu.put()), S_OK);
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ASSERT_EQ(device->CreateTexture2D(&d, nullptr, readback.put()), S_OK);
    context->CopyResource(gpu.get(), upload.get());
    context->CopyResource(readback.get(), gpu.get());
    for (UINT sub = 0; sub < 18; ++sub) {
        const UINT size = 8u >> (sub % 3);
        D3D11_MAPPED_SUBRESOURCE m{};
        ASSERT_EQ(context->Map(readback.get(), sub, D3D11_MAP_READ, 0, &m), S_OK);
        for (UINT y = 0; y < size; ++y)
            for (UINT x = 0; x < size; ++x)
                ASSERT_EQ(reinterpret_cast<const Rgba*>(static_cast<const std::uint8_t*>(m.pData) + y * m.RowPitch)[x],
                          texel(sub, x, y))
                    << "subresource " << sub;
        context->Unmap(readback.get(), sub);
    }
}

TEST_F(ResourceTest, MismatchedCopiesAreRefused) {
    const std::vector<std::uint8_t> ones(16 * 16 * 4, 0x11);
    auto dst = texture(16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, ones.data(), 16 * 4);
    const std::vector<std::uint8_t> twos(32 * 32 * 4, 0x22);
    auto bigger = texture(32, 32, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, twos.data(), 32 * 4);
    auto other_format = texture(16, 16, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE, twos.data(), 16 * 4);
    auto bgra = texture(16, 16, DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, twos.data(), 16 * 4);
    context->CopyResource(dst.get(), bigger.get());
    context->CopyResource(dst.get(), other_format.get());
    context->CopyResource(dst.get(), bgra.get());
    context->CopyResource(dst.get(), dst.get());
    EXPECT_EQ(read(dst.get()), ones);

    const std::uint32_t a[4] = {1, 2, 3, 4}, b[8] = {};
    auto small = buffer(D3D11_BIND_VERTEX_BUFFER, a, 16);
    auto large = buffer(D3D11_BIND_VERTEX_BUFFER, b, 32);
    context->CopyResource(small.get(), large.get());
    const D3D11_BUFFER_DESC sd{16, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0};
    ComPtr<ID3D11Buffer> stage;
    ASSERT_EQ(device->CreateBuffer(&sd, nullptr, stage.put()), S_OK);
    context->CopyResource(stage.get(), small.get());
    D3D11_MAPPED_SUBRESOURCE m{};
    ASSERT_EQ(context->Map(stage.get(), 0, D3D11_MAP_READ, 0, &m), S_OK);
    EXPECT_EQ(std::memcmp(m.pData, a, 16), 0);
    context->Unmap(stage.get(), 0);
}

TEST_F(ResourceTest, RegionCopiesMoveTheBoxOnly) {
    std::vector<Rgba> src(8 * 8);
    for (UINT i = 0; i < src.size(); ++i) src[i] = {std::uint8_t(i), 1, 2, 3};
    auto from = texture(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, src.data(), 32);
    const std::vector<Rgba> zero(8 * 8, Rgba{0, 0, 0, 0});
    auto to = texture(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, zero.data(), 32);
    const D3D11_BOX box{2, 3, 0, 5, 6, 1};  // 3 x 3 from (2, 3)
    context->CopySubresourceRegion(to.get(), 0, 4, 1, 0, from.get(), 0, &box);
    const D3D11_BOX outside{6, 6, 0, 9, 9, 1};
    context->CopySubresourceRegion(to.get(), 0, 0, 0, 0, from.get(), 0, &outside);  // refused
    const auto px = read_rgba(to.get());
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x) {
            const bool inside = x >= 4 && x < 7 && y >= 1 && y < 4;
            const Rgba expected = inside ? src[(y - 1 + 3) * 8 + (x - 4 + 2)] : Rgba{0, 0, 0, 0};
            ASSERT_EQ(px[y * 8 + x], expected) << x << "," << y;
        }
}

TEST_F(ResourceTest, FeatureLevelTenRefusesShaderModelFive) {
    auto level10 = make_device(D3D_FEATURE_LEVEL_10_0);
    ASSERT_TRUE(level10);
    EXPECT_EQ(level10->GetFeatureLevel(), D3D_FEATURE_LEVEL_10_0);
    struct Case {
        std::string code;
        bool vertex;
        HRESULT at_10;
    };
    const Case cases[] = {
        {backend::embedded_pick_vs5(), true, E_INVALIDARG},
        {backend::embedded_pick_ps5(), false, E_INVALIDARG},
        {backend::embedded_pick_vs4(), true, S_OK},
        {backend::embedded_pick_ps4(), false, S_OK},
    };
    for (const Case& c : cases) {
        for (ID3D11Device* d : {device.get(), level10.get()}) {
            const HRESULT expected = d == device.get() ? S_OK : c.at_10;
            ComPtr<ID3D11VertexShader> v;
            ComPtr<ID3D11PixelShader> p;
            const HRESULT hr = c.vertex ? d->CreateVertexShader(c.code.data(), c.code.size(), nullptr, v.put())
                                        : d->CreatePixelShader(c.code.data(), c.code.size(), nullptr, p.put());
            EXPECT_EQ(hr, expected);
        }
    }
}

TEST_F(ResourceTest, BrokenContainersAreFailedCreations) {
    auto good = bytes_of(backend::embedded_quad_ps4());
    ComPtr<ID3D11PixelShader> p;
    ASSERT_EQ(device->CreatePixelShader(good.data(), good.size(), nullptr, p.put()), S_OK);

    auto flipped = good;
    flipped[flipped.size() / 2] ^= 0x01;  // the checksum no longer matches
    EXPECT_EQ(device->CreatePixelShader(flipped.data(), flipped.size(), nullptr, p.put()), E_INVALIDARG);
    EXPECT_FALSE(p);
    const std::vector<std::uint8_t> zeros(good.size(), 0);
    EXPECT_EQ(device->CreatePixelShader(zeros.data(), zeros.size(), nullptr, p.put()), E_INVALIDARG);
    EXPECT_EQ(device->CreatePixelShader(good.data(), good.size() / 2, nullptr, p.put()), E_INVALIDARG);
    ComPtr<ID3D11VertexShader> v;
    EXPECT_EQ(device->CreateVertexShader(good.data(), good.size(), nullptr, v.put()), E_INVALIDARG)
        << "a pixel program is no vertex program";
}

TEST_F(ResourceTest, InputLayoutsMustFeedEverySignatureInput) {
    const auto code = bytes_of(backend::embedded_quad_vs4());  // POSITION0, TEXCOORD0
    const D3D11_INPUT_ELEMENT_DESC position{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    const D3D11_INPUT_ELEMENT_DESC texcoord{"texcoord", 0, DXGI_FORMAT_R32G32_FLOAT, 1, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    const D3D11_INPUT_ELEMENT_DESC texcoord1{"TEXCOORD", 1, DXGI_FORMAT_R32G32_FLOAT, 2, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    const D3D11_INPUT_ELEMENT_DESC normal{"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 3, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    struct Case {
        std::vector<D3D11_INPUT_ELEMENT_DESC> elements;
        HRESULT expected;
    };
    const Case cases[] = {
        {{position, texcoord}, S_OK},           // names match without regard to case
        {{texcoord, position, normal}, S_OK},   // unread elements are allowed
        {{position}, E_INVALIDARG},             // TEXCOORD0 is not fed
        {{position, texcoord1}, E_INVALIDARG},  // nor by TEXCOORD1
        {{position, texcoord, texcoord}, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        ComPtr<ID3D11InputLayout> layout;
        EXPECT_EQ(device->CreateInputLayout(c.elements.data(), UINT(c.elements.size()), code.data(), code.size(),
                                            layout.put()),
                  c.expected)
            << c.elements.size() << " elements";
    }
}

}  // namespace
}  // namespace velmar::gpu::test

namespace velmar::gpu::test {
namespace {

// Bytes handed over with their storage: the buffer gets them though the caller lets go at
// once, and the storage is released once they were read. Other buffers are left alone.
TEST_F(ResourceTest, HeldUpdatesWriteTheBufferAndReleaseTheirStorage) {
    const std::uint32_t zeros[4] = {};
    auto target = buffer(D3D11_BIND_VERTEX_BUFFER, zeros, 16);
    auto untouched = buffer(D3D11_BIND_VERTEX_BUFFER, zeros, 16);
    std::weak_ptr<const void> watched;
    {
        auto bytes = std::make_shared<const std::array<std::uint32_t, 4>>(std::array<std::uint32_t, 4>{5, 6, 7, 8});
        watched = bytes;
        const void* data = bytes->data();
        update_buffer_held(*context, target.get(), data, std::move(bytes));
    }
    const D3D11_BUFFER_DESC sd{16, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0};
    ComPtr<ID3D11Buffer> stage;
    ASSERT_EQ(device->CreateBuffer(&sd, nullptr, stage.put()), S_OK);
    for (const auto& [source, expected] :
         {std::pair{target.get(), std::array<std::uint32_t, 4>{5, 6, 7, 8}}, std::pair{untouched.get(), std::array<std::uint32_t, 4>{}}}) {
        context->CopyResource(stage.get(), source);
        D3D11_MAPPED_SUBRESOURCE m{};
        ASSERT_EQ(context->Map(stage.get(), 0, D3D11_MAP_READ, 0, &m), S_OK);
        EXPECT_EQ(std::memcmp(m.pData, expected.data(), 16), 0);
        context->Unmap(stage.get(), 0);
    }
    // A read has run everything recorded before it.
    EXPECT_TRUE(watched.expired());
}

}  // namespace
}  // namespace velmar::gpu::test
