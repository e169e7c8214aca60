// The device's shader, pipeline and mesh managers used from several threads at once, as the
// recording threads use them while the main thread creates and releases resources.
#include "backend/core/device_context.hpp"
#include "backend/resources/mesh_manager.hpp"
#include "backend/resources/pipeline_manager.hpp"
#include "backend/resources/shader_manager.hpp"
#include "backend/wrappers/shader_texture_resource.hpp"
#include "backend/resources/texture_manager.hpp"
#include "device_fixture.hpp"
#include "utils/files/file_io.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velmar::backend::test {
namespace {

using namespace velmar::gpu;

std::string shipped_program(const std::string& name) {
    return utils::read_file((std::string(VELMAR_BINARY_DIR) + "/resources/shaders/materials/" + name + ".dxbc").c_str());
}

class ManagerRacesTest : public DeviceTest {
protected:
    ShaderDesc colored() const { return {shipped_program("colored_vs"), shipped_program("colored_ps"), {}}; }

    // A triangle mesh with one position stream of three vertices.
    std::shared_ptr<Mesh> triangle(IDeviceContext<0>& context) {
        static const std::vector<std::array<float, 3>> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        auto mesh = context.create_mesh(Mesh::Triangles);
        context.write_vertex_data(static_cast<std::uint32_t>(mesh->id), &positions, scalar_float, 4, 12, 0);
        return mesh;
    }
};

TEST_F(ManagerRacesTest, AMeshEntryHandedOutOutlivesItsMesh) {
    auto context = device->create_immediate_context();
    auto mesh = triangle(*context);
    const auto id = mesh->id;
    const auto entry = dx().meshes.mesh_data(id);
    mesh.reset();
    EXPECT_THROW(dx().meshes.mesh_data(id), std::out_of_range);
    std::lock_guard lock(entry->lock);
    EXPECT_EQ(entry->streams.size(), 1u);
    EXPECT_TRUE(entry->streams.at(0).buffer);
    EXPECT_TRUE(entry->mesh.expired());
}

// A recording thread looks meshes up and reads their streams while the main thread makes and
// drops meshes, the ones being read among them.
TEST_F(ManagerRacesTest, MeshLookupsRaceCreationAndRemoval) {
    auto context = device->create_immediate_context();
    auto kept = triangle(*context);
    std::atomic<bool> stop{false};
    std::atomic<std::int32_t> newest{kept->id};
    std::atomic<std::size_t> reads{0};
    std::thread reader([&] {
        while (!stop.load()) {
            for (std::int32_t id = kept->id; id <= newest.load(); ++id) {
                try {
                    const auto entry = dx().meshes.mesh_data(id);
                    std::lock_guard lock(entry->lock);
                    reads += entry->streams.size();
                } catch (const std::out_of_range&) {
                    // Removed meanwhile.
                }
            }
        }
    });
    while (reads.load() == 0) std::this_thread::yield();
    for (int i = 0; i < 150; ++i) {
        auto mesh = triangle(*context);
        newest = mesh->id;
    }
    stop = true;
    reader.join();
    const auto entry = dx().meshes.mesh_data(kept->id);
    EXPECT_EQ(entry->streams.size(), 1u);
}

// Programs and pipelines made on two threads at once, while a third reads what exists: every id
// is handed out once, and released programs leave nothing behind.
TEST_F(ManagerRacesTest, ShadersAndPipelinesAreMadeAndReleasedOnSeveralThreads) {
    ShaderManager& shaders = dx().shaders;
    PipelineManager& pipelines = dx().pipelines;
    const ShaderDesc desc = colored();
    auto base = shaders.create_shader("colored", desc);
    ASSERT_TRUE(base);
    GraphicsPipelineDesc pipeline_desc;
    pipeline_desc.shader = base;
    pipeline_desc.attributes = {{2, 0, 0}, {2, 2, 2}};
    pipeline_desc.viewports = {{0, 0, 16, 16, 0, 1}};

    constexpr int per_thread = 6;
    struct Made {
        std::vector<std::shared_ptr<Shader>> shaders;
        std::vector<std::int32_t> released;
        std::vector<std::shared_ptr<GraphicsPipeline>> pipelines;
    };
    std::array<Made, 2> made;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) {
            EXPECT_TRUE(shaders.shader_objects(base->id).vertex);
            EXPECT_FALSE(shaders.vertex_code(base->id).empty());
        }
    });
    std::vector<std::thread> makers;
    for (Made& out : made)
        makers.emplace_back([&, &out = out] {
            for (int i = 0; i < per_thread; ++i) {
                auto shader = shaders.create_shader("colored", desc);
                ASSERT_TRUE(shader);
                GraphicsPipelineDesc d = pipeline_desc;
                if (i % 2) {
                    // Pipelines keep their programs: a released one is made none from.
                    out.released.push_back(shader->id);
                    shader.reset();
                } else {
                    out.shaders.push_back(shader);
                    d.shader = shader;
                }
                out.pipelines.push_back(pipelines.create_pipeline(d));
            }
        });
    for (auto& t : makers) t.join();
    stop = true;
    reader.join();

    std::set<std::int32_t> shader_ids{base->id};
    std::set<std::int32_t> pipeline_ids;
    for (const Made& out : made) {
        for (const auto& s : out.shaders) shader_ids.insert(s->id);
        shader_ids.insert(out.released.begin(), out.released.end());
        for (const auto& p : out.pipelines) pipeline_ids.insert(p->id);
    }
    EXPECT_EQ(shader_ids.size(), 1u + 2 * per_thread);
    EXPECT_EQ(pipeline_ids.size(), 2u * per_thread);
    for (const Made& out : made) {
        for (const auto& s : out.shaders) EXPECT_TRUE(shaders.contains(s->id));
        for (std::int32_t id : out.released) EXPECT_FALSE(shaders.contains(id));
    }
}

// A recording thread binds a texture to a program while the main thread reallocates it at
// another size and mip count, as an upload of a new size does: the binding reads the views the
// reallocation rewrites.
TEST_F(ManagerRacesTest, ATextureIsBoundWhileItIsReallocated) {
    const auto texture_of = [&](UINT side, UINT mips) {
        D3D11_TEXTURE2D_DESC d{side, side, mips, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                               D3D11_BIND_SHADER_RESOURCE, 0, 0};
        gpu::ComPtr<gpu::ID3D11Texture2D> t;
        EXPECT_EQ(dx().group.device->CreateTexture2D(&d, nullptr, t.put()), gpu::S_OK);
        return t;
    };
    auto texture = dx().textures.create_texture("video", texture_of(4, 1));
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> bound{0};
    std::thread recorder([&] {
        while (!stop.load()) bound += TextureResourceUpdater(dx()).update_texture_resource(texture, nullptr).view ? 1 : 0;
    });
    while (bound.load() == 0) std::this_thread::yield();
    for (int i = 0; i < 100; ++i) dx().textures.replace_resource(texture->id, texture_of(i % 2 ? 16 : 8, i % 2 ? 5 : 1));
    stop = true;
    recorder.join();
    EXPECT_EQ(dx().textures.view(*texture, 0).meta.size, (utils::ImgSize{16, 16}));
    EXPECT_EQ(texture->views.size(), 5u);
    EXPECT_THROW(dx().textures.view(*texture, 5), std::out_of_range);
}

}  // namespace
}  // namespace velmar::backend::test
