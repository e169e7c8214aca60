/*
 * Handles pair a shared GPU object with a plain pointer to its device. The texture base answers
 * queries from the shared texture itself, so two handles over one texture see the same name and
 * metadata, while each handle keeps a sampler of its own. Updates and reads go through the
 * device's immediate context at the time of the call.
 */
#pragma once
// The texture and sampler handles over the device's immediate context.
#include "backend/device/device.hpp"
#include "backend/resources/sampler_manager.hpp"
#include "backend/core/texture_handles.hpp"
#include "backend/core/texture_types.hpp"

#include <memory>

namespace velmar::backend {

class SamplerWrapImpl final : public ISamplerWrap {
public:
    SamplerWrapImpl(Device* device, std::shared_ptr<Sampler> sampler)
        : device(device), sampler(std::move(sampler)) {}

    std::uint32_t id() const override { return static_cast<std::uint32_t>(sampler->id); }
    void update(const SamplerDesc& desc) override;
    SamplerDesc desc() const override { return sampler->desc(); }

    // Not owned: the device must outlive every call that goes through this handle.
    Device* device;
    std::shared_ptr<Sampler> sampler;
};

namespace impl {

// What the 2D and cube-map handles share.
template <class Interface>
class TextureWrapBase : public Interface {
public:
    TextureWrapBase(Device* device, std::shared_ptr<Texture> texture, std::shared_ptr<ISamplerWrap> sampler)
        : device(device), texture(std::move(texture)), sampler(std::move(sampler)) {}

    void rename(std::string_view name) override { texture->name = name; }
    std::string name() const override { return texture->name; }
    std::uint32_t id() const override { return texture->id; }
    // The first view stands for the whole texture; a texture without views throws instead of
    // giving empty metadata.
    utils::ImageMetaData metadata() const override {
        if (texture->views.empty()) throw std::out_of_range("invalid vector subscript");
        return texture->views[0].meta;
    }
    // Anything that is not a plain 2D target counts as a cube map.
    bool is_cube_map() const override { return texture->target != texture::target_type::texture_2d; }
    // A texture may be without a sampler: this throws then, while get_sampler returns an empty
    // pointer.
    SamplerDesc sampler_desc() const override {
        if (!sampler) throw std::logic_error("Texture Has No Sampler");
        return sampler->desc();
    }
    std::shared_ptr<ISamplerWrap> get_sampler() const override { return sampler; }
    // Replaces the sampler of this handle only; the shared texture is not touched, and an empty
    // pointer removes the sampler.
    void set_sampler(const std::shared_ptr<ISamplerWrap>& s) override { sampler = s; }
    std::vector<std::unique_ptr<utils::Image>> read() override;

    Device* device;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<ISamplerWrap> sampler;
};

class Texture2DWrapImpl final : public TextureWrapBase<ITexture2DWrap> {
public:
    using TextureWrapBase::TextureWrapBase;
    void update(const utils::Image& image) override;
};

class TextureCubeWrapImpl final : public TextureWrapBase<ITextureCubeMapWrap> {
public:
    using TextureWrapBase::TextureWrapBase;
    void update(const std::array<utils::Image, 6>& faces) override;
};

// Keeps files that include this header from instantiating the bases themselves; they link to the
// instantiations beside the definition of read().
extern template class TextureWrapBase<ITexture2DWrap>;
extern template class TextureWrapBase<ITextureCubeMapWrap>;

}  // namespace impl

// The GPU texture and sampler behind a handle of this back end; empty for any other handle.
std::shared_ptr<Texture> gpu_texture(const std::shared_ptr<ITextureWrapper>& handle);
std::shared_ptr<Sampler> gpu_sampler(const std::shared_ptr<ITextureWrapper>& handle);

}  // namespace velmar::backend
