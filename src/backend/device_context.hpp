#pragma once
// The device context interface in its two kinds: 0 works at once on the immediate context,
// 1 records into a deferred context. The texture and sampler operations are here so far; the
// mesh, binding and recording operations join them with the deferred contexts.
#include "backend/sampler_desc.hpp"
#include "backend/texture_types.hpp"
#include "utils/image.hpp"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace velmar::backend {

struct Sampler;

// The top-left pixel of a rectangle and its first array slice.
struct SubImageOffset {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t z = 0;
};

// Six contiguous face images in array-slice order; only the pointer to the first travels.
struct CubeFaces {
    const utils::Image* faces = nullptr;
};

using ImageList = std::vector<std::unique_ptr<utils::Image>>;

namespace internal {

// Resource creation on the device; implemented by the immediate context only.
class ImmediateCtx {
public:
    virtual ~ImmediateCtx() = default;
    virtual std::shared_ptr<Sampler> create_sampler(const SamplerDesc& desc) = 0;
    virtual void update_sampler(std::uint32_t sampler_id, const SamplerDesc& desc) = 0;
    virtual std::shared_ptr<Texture> create_texture(const std::string& name, const TextureDesc& info,
                                                    bool render_target_only) = 0;
};

// The recording cycle; implemented by the deferred context only.
class DeferredCtx {
public:
    virtual ~DeferredCtx() = default;
    virtual int state() = 0;
    virtual void begin() = 0;
    virtual void end() = 0;
    virtual std::future<void> submit() = 0;
    virtual void submit_then(const std::function<void()>& done) = 0;
};

}  // namespace internal

// The immediate kind returns values; the deferred kind futures of them.
template <int Kind, class T>
using ContextResult = std::conditional_t<Kind == 0, T, std::future<T>>;

template <int Kind>
using ContextBase = std::conditional_t<Kind == 0, internal::ImmediateCtx, internal::DeferredCtx>;

template <int Kind>
class IDeviceContext : public virtual ContextBase<Kind> {
public:
    // The view's level of every array slice.
    virtual ContextResult<Kind, ImageList> read_image_view(const ImageView& view) = 0;
    // The rectangle of slices offset.z … offset.z + depth − 1 of the view's level (2D only).
    virtual ContextResult<Kind, ImageList> read_sub_image_view(const ImageView& view, const SubImageOffset& offset,
                                                               const std::uint32_t& width,
                                                               const std::uint32_t& height,
                                                               const std::uint32_t& depth) = 0;
    virtual void update_texture(const std::shared_ptr<Texture>& texture, const CubeFaces& faces) = 0;
    virtual void update_texture(const std::shared_ptr<Texture>& texture, const utils::Image& image) = 0;
    virtual void update_texture(const std::shared_ptr<Texture>& texture, CubeFaces&& faces) = 0;
    virtual void update_texture(const std::shared_ptr<Texture>& texture, utils::Image&& image) = 0;
    // The source level into the target level at the origin.
    virtual ContextResult<Kind, bool> copy_image_view(const ImageView& source, const ImageView& target) = 0;
};

}  // namespace velmar::backend
