/*
 * Both texture kinds share one base template that holds the name, description, id, sampler and
 * images, and differ only in update(), which replaces the whole image list. read() hands out what
 * that list holds.
 */
#pragma once
// Texture handles that keep their images in memory, for the GPU-free record tests.
#include "backend/core/texture_handles.hpp"
#include "backend/core/texture_types.hpp"
#include "utils/images/image.hpp"

#include <string>

namespace velmar::test {

template <class Interface>
class FakeTextureBase : public Interface {
public:
    FakeTextureBase(std::string name, const backend::TextureCreateDesc& desc, std::uint32_t id)
        : name_(std::move(name)), desc_(desc), id_(id) {}
    void rename(std::string_view name) override { name_ = std::string(name); }
    std::string name() const override { return name_; }
    std::uint32_t id() const override { return id_; }
    // Comes from the description given at construction, so changing the images does not change it.
    utils::ImageMetaData metadata() const override { return desc_.meta; }
    bool is_cube_map() const override { return desc_.target == backend::texture::target_type::cube_map; }
    // Gives default values even after set_sampler(); only get_sampler() reflects the handle that
    // was set.
    backend::SamplerDesc sampler_desc() const override { return {}; }
    std::shared_ptr<backend::ISamplerWrap> get_sampler() const override { return sampler_; }
    void set_sampler(const std::shared_ptr<backend::ISamplerWrap>& sampler) override { sampler_ = sampler; }
    std::vector<std::unique_ptr<utils::Image>> read() override {
        std::vector<std::unique_ptr<utils::Image>> out;
        // Each image is copied, so the caller owns the result and can change it without touching
        // the stored ones.
        for (const auto& image : images) out.push_back(std::make_unique<utils::Image>(image));
        return out;
    }

    const backend::TextureCreateDesc& desc() const { return desc_; }
    // Empty after construction; tests fill and inspect it directly.
    std::vector<utils::Image> images;

private:
    std::string name_;
    backend::TextureCreateDesc desc_;
    std::uint32_t id_;
    std::shared_ptr<backend::ISamplerWrap> sampler_;
};

class FakeTexture2D final : public FakeTextureBase<backend::ITexture2DWrap> {
public:
    using FakeTextureBase::FakeTextureBase;
    void update(const utils::Image& image) override { images = {image}; }
};

class FakeTextureCube final : public FakeTextureBase<backend::ITextureCubeMapWrap> {
public:
    using FakeTextureBase::FakeTextureBase;
    void update(const std::array<utils::Image, 6>& faces) override { images.assign(faces.begin(), faces.end()); }
};

}  // namespace velmar::test
