/*
 * Each create call makes a new fake handle and numbers it from one counter shared by textures,
 * meshes and samplers, so ids don't repeat across the three kinds.
 */
#pragma once
// A resource facade over the in-memory mesh, texture and sampler handles, for GPU-free tests of
// whole workspaces.
#include "workspace/assets/fake_mesh.hpp"
#include "fake_sampler.hpp"
#include "fake_texture.hpp"
#include "workspace/assets/resources.hpp"

namespace velmar::test {

class FakeResources final : public workspace::HandleResources {
public:
    std::shared_ptr<backend::ITextureWrapper> create_texture(std::string_view name,
                                                             const backend::TextureCreateDesc& desc) override {
        // The target picks the class, which callers can find again with a dynamic cast.
        if (desc.target == backend::texture::target_type::cube_map)
            return std::make_shared<FakeTextureCube>(std::string(name), desc, ++next_id);
        return std::make_shared<FakeTexture2D>(std::string(name), desc, ++next_id);
    }
    std::shared_ptr<backend::MeshWrapper> create_mesh(const backend::Mesh::DrawMode& mode) override {
        return std::make_shared<FakeMesh>(mode, static_cast<std::int32_t>(++next_id));
    }
    std::shared_ptr<backend::ISamplerWrap> create_sampler(const backend::SamplerDesc& desc) override {
        return std::make_shared<FakeSampler>(desc, ++next_id);
    }

    // Raised before use, so the first handle gets 101, well away from the small ids that tests
    // pass by hand.
    std::uint32_t next_id = 100;
};

}  // namespace velmar::test
