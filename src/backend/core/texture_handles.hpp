#pragma once
// The texture and sampler handles that application code holds.
#include "backend/core/sampler_desc.hpp"
#include "utils/images/image.hpp"
#include "utils/images/image_meta.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::backend {

class ISamplerWrap {
public:
    virtual ~ISamplerWrap() = default;
    virtual std::uint32_t id() const = 0;
    // Replaces the sampler's GPU state and stored description.
    virtual void update(const SamplerDesc& desc) = 0;
    virtual SamplerDesc desc() const = 0;
};

class ITextureWrapper {
public:
    virtual ~ITextureWrapper() = default;
    virtual void rename(std::string_view name) = 0;
    virtual std::string name() const = 0;
    virtual std::uint32_t id() const = 0;
    // Size and format of level 0 as last described.
    virtual utils::ImageMetaData metadata() const = 0;
    virtual bool is_cube_map() const = 0;
    // Throws std::logic_error "Texture Has No Sampler" when no sampler is attached.
    virtual SamplerDesc sampler_desc() const = 0;
    virtual std::shared_ptr<ISamplerWrap> get_sampler() const = 0;
    virtual void set_sampler(const std::shared_ptr<ISamplerWrap>& sampler) = 0;
    // Mip level 0: one image for a 2D texture, six in face order for a cube map.
    virtual std::vector<std::unique_ptr<utils::Image>> read() = 0;
};

class ITexture2DWrap : public ITextureWrapper {
public:
    // Uploads the image, re-creating the texture first when the size differs.
    virtual void update(const utils::Image& image) = 0;
};

class ITextureCubeMapWrap : public ITextureWrapper {
public:
    // Uploads six faces in face order, re-creating the texture when the first face's size differs.
    virtual void update(const std::array<utils::Image, 6>& faces) = 0;
};

}  // namespace velmar::backend
