/*
 * Checks how the texture manager turns D3D11 textures into records, and how ids, records and
 * resources stay in step. Textures are mostly built straight on the device and handed over; the
 * manager reads their description and fills in target, sample count and one view per mip level. A
 * record owns its entry, so dropping the last reference removes the id for good, while the
 * resource behind a live id can be replaced or let go without touching the record's identity. A
 * final test runs lookups on a second thread against constant insertion and removal.
 */
#include "backend/resources/texture_manager.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/device/device.hpp"
#include "backend/core/gpu_resources.hpp"
#include "device_fixture.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace velmar::backend {
namespace {

using namespace velmar::gpu;
namespace px = utils::pixel;

// Offers two ways to obtain a texture: raw() bypasses the manager's own creators, and desc() feeds
// them.
class TextureManagerTest : public test::DeviceTest {
protected:
    TextureManager& textures() { return dx().textures; }

    // Builds the texture directly on the device, so a test can hand the manager shapes that it
    // must describe or refuse, such as two array slices. The structure is filled by position, so
    // the values have to stay in the order of its fields.
    ComPtr<ID3D11Texture2D> raw(UINT w, UINT h, UINT mips, UINT slices, UINT samples = 1, UINT misc = 0) {
        D3D11_TEXTURE2D_DESC d{w, h, mips, slices, DXGI_FORMAT_R8G8B8A8_UNORM, {samples, 0}, D3D11_USAGE_DEFAULT,
                               D3D11_BIND_SHADER_RESOURCE, 0, misc};
        ComPtr<ID3D11Texture2D> t;
        EXPECT_EQ(dx().group.device->CreateTexture2D(&d, nullptr, t.put()), S_OK);
        return t;
    }

    TextureDesc desc(std::uint64_t w, std::uint64_t h, const px::Format& format = px::RGBA8, bool mips = false) {
        return TextureDesc{mips, utils::ImageMetaData({w, h}, format), texture::target_type::texture_2d,
                           texture::sample_bits::x1};
    }
};

TEST_F(TextureManagerTest, IdsGrowFromZeroAndAFailedDescriptionConsumesOne) {
    velmar::test::ScopedCapture backend("backend");
    auto first = textures().create_texture("a", raw(4, 4, 1, 1));
    // Texture ids begin at 0, so zero is a valid id here and cannot stand for "none".
    EXPECT_EQ(first->id, 0u);
    try {
        // Two slices are neither a plain 2D texture nor the six faces of a cube. The id is taken
        // before the description fails, so 1 stays unused and the next texture gets 2.
        textures().create_texture("two slices", raw(4, 4, 1, 2));
        FAIL() << "no exception";
    } catch (const excpt::InvalidConfigError& e) {
        EXPECT_STREQ(e.what(), "D3D11 Texture Array Size 2 -> Texture Target Type not handled");
    }
    EXPECT_TRUE(backend.contains("D3D11 Texture Array Size 2 -> Texture Target Type not handled", spdlog::level::err));
    EXPECT_FALSE(textures().contains(1));
    auto third = textures().create_texture("c", raw(4, 4, 1, 1));
    EXPECT_EQ(third->id, 2u);
    EXPECT_EQ(textures().size(), 2u);
}

TEST_F(TextureManagerTest, DescribesTargetSamplesAndLevels) {
    velmar::test::ScopedCapture cap("device");
    auto cube = textures().create_texture("cube", raw(8, 8, 1, 6, 1, D3D11_RESOURCE_MISC_TEXTURECUBE));
    EXPECT_EQ(cube->target, texture::target_type::cube_map);
    EXPECT_TRUE(cap.contains("Created Texture " + std::to_string(cube->id) + " with Target CubeMap"));
    // Levels halve with rounding down and stop at 1: 5 x 3 becomes 2 x 1 and then 1 x 1, where the
    // height is held at 1.
    auto flat = textures().create_texture("flat", raw(5, 3, 3, 1));
    EXPECT_EQ(flat->target, texture::target_type::texture_2d);
    EXPECT_TRUE(cap.contains("Created Texture " + std::to_string(flat->id) + " with Target Tex 2D"));
    EXPECT_EQ(flat->samples, texture::sample_bits::x1);

    ASSERT_EQ(flat->mip_levels, 3u);
    ASSERT_EQ(flat->views.size(), 3u);
    const utils::ImgSize sizes[] = {{5, 3}, {2, 1}, {1, 1}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(flat->views[i].level, i);
        // Views point back to their record weakly. As the record itself stores them, a strong
        // reference would form a cycle and the record would never be released.
        EXPECT_EQ(flat->views[i].texture.lock(), flat);
        EXPECT_EQ(flat->views[i].meta.size, sizes[i]) << "level " << i;
        EXPECT_TRUE(flat->views[i].meta.format == px::RGBA8);
    }

    // D3D11 allows a multisampled texture a single mip level, hence the 1 before the slice count.
    auto multi = textures().create_texture("msaa", raw(4, 4, 1, 1, 4));
    EXPECT_EQ(multi->samples, texture::sample_bits::x4);
}

TEST_F(TextureManagerTest, CreatorsBindByKind) {
    auto depth = textures().create_depth_texture("depth", desc(16, 8, px::D32F));
    auto target = textures().create_render_target("target", desc(16, 8));
    auto render = textures().create_render_texture("render", desc(16, 8, px::RGBA8, true));
    D3D11_TEXTURE2D_DESC d{};
    textures().resource(depth->id)->GetDesc(&d);
    // The comparison covers the whole flag set, so a texture that could additionally be bound as a
    // shader resource would fail.
    EXPECT_EQ(d.BindFlags, UINT(D3D11_BIND_DEPTH_STENCIL));
    textures().resource(target->id)->GetDesc(&d);
    EXPECT_EQ(d.BindFlags, UINT(D3D11_BIND_RENDER_TARGET));
    textures().resource(render->id)->GetDesc(&d);
    EXPECT_EQ(d.BindFlags, UINT(D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE));
    // The longer side decides the length of the chain: 16, 8, 4, 2, 1 makes five levels.
    EXPECT_EQ(render->mip_levels, 5u);
}

TEST_F(TextureManagerTest, ReleaseRemovesOnceAndIdsAreNotReused) {
    velmar::test::ScopedCapture cap("device");
    auto t = textures().create_texture("gone", raw(4, 4, 1, 1));
    const auto id = t->id;
    t.reset();
    EXPECT_FALSE(textures().contains(id));
    int removals = 0;
    // Lines are compared whole, because a search for "Texture id 1" would also match "Texture id
    // 12". Exactly one line means that the entry was removed a single time.
    for (const auto& line : cap.sink().lines())
        if (line.message == "Texture id " + std::to_string(id)) ++removals;
    EXPECT_EQ(removals, 1);
    EXPECT_THROW(textures().resource(id), std::out_of_range);
    // The freed number is skipped, so an old id can never come to mean another texture.
    EXPECT_EQ(textures().create_texture("next", raw(4, 4, 1, 1))->id, id + 1);
}

TEST_F(TextureManagerTest, ReplaceResourceRedescribesALiveRecord) {
    auto t = textures().create_texture("swap", raw(4, 4, 1, 1));
    EXPECT_TRUE(textures().replace_resource(t->id, raw(32, 16, 2, 1)));
    // The record t was created before the swap, and its holder sees the new size and level count
    // without fetching anything again.
    EXPECT_EQ(t->views.at(0).meta.size, (utils::ImgSize{32, 16}));
    EXPECT_EQ(t->mip_levels, 2u);

    // Unknown ids and ids whose record is gone are refused.
    auto weak_holder = textures().create_texture("held", raw(4, 4, 1, 1));
    const auto id = weak_holder->id;
    // The first id was never handed out, whereas the one tried after the reset was valid until its
    // record went. Both must fail alike.
    EXPECT_THROW(textures().replace_resource(id + 100, raw(4, 4, 1, 1)), std::out_of_range);
    weak_holder.reset();
    EXPECT_THROW(textures().replace_resource(id, raw(8, 8, 1, 1)), std::out_of_range);
}

TEST_F(TextureManagerTest, ReleaseResourceLetsTheTextureGoAndKeepsTheRecord) {
    auto back = textures().create_texture("back", raw(64, 32, 1, 1));
    // This extra reference keeps the texture alive after the manager drops it, so that its
    // reference count can still be read.
    ComPtr<ID3D11Texture2D> watch = textures().resource(back->id);
    // COM offers no plain way to read the count, so one reference is added and taken back; Release
    // returns what remains, and the pair changes nothing.
    const auto references = [&] {
        watch->AddRef();
        return watch->Release();
    };
    const auto held = references();
    textures().release_resource(back->id);
    EXPECT_TRUE(textures().contains(back->id));
    // The id remains known but yields an empty pointer, so code that looks up a resource at this
    // stage has to expect null.
    EXPECT_FALSE(textures().resource(back->id));
    EXPECT_EQ(references(), held - 1) << "the manager still holds the texture";
    // The record goes on describing the last texture until a replacement arrives, so its size
    // alone does not prove that a resource is present.
    EXPECT_EQ(back->views.at(0).meta.size, (utils::ImgSize{64, 32}));
    EXPECT_TRUE(textures().replace_resource(back->id, raw(128, 64, 1, 1)));
    EXPECT_EQ(back->views.at(0).meta.size, (utils::ImgSize{128, 64}));
    EXPECT_THROW(textures().release_resource(back->id + 100), std::out_of_range);
}

TEST_F(TextureManagerTest, LookupsRaceCreationAndRemovalSafely) {
    auto kept = textures().create_texture("kept", raw(4, 4, 1, 1));
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) EXPECT_TRUE(textures().resource(kept->id));
    });
    // The temporary record is dropped straight away, so each turn makes one insertion and one
    // removal while the reader is searching.
    for (int i = 0; i < 200; ++i) textures().create_texture("churn", raw(2, 2, 1, 1)).reset();
    stop = true;
    reader.join();
    // Just the kept texture may be left; a higher number would mean that a removal got lost in the
    // race.
    EXPECT_EQ(textures().size(), 1u);
}

}  // namespace
}  // namespace velmar::backend
