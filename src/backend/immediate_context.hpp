#pragma once
// The immediate device context: works at once on the device's immediate context under the
// device mutex. The mesh, binding and drawing operations join it with the rest of the contexts.
#include "backend/device_context.hpp"

namespace velmar::backend {

class DeviceDX11;

class ImmediateContextImpl final : public IDeviceContext<0> {
public:
    explicit ImmediateContextImpl(DeviceDX11& device) : device_(&device) {}

    ImageList read_image_view(const ImageView& view) override;
    // A rectangle outside the level raises std::out_of_range "Sub Image Outside Source".
    ImageList read_sub_image_view(const ImageView& view, const SubImageOffset& offset, const std::uint32_t& width,
                                  const std::uint32_t& height, const std::uint32_t& depth) override;
    void update_texture(const std::shared_ptr<Texture>& texture, const CubeFaces& faces) override;
    void update_texture(const std::shared_ptr<Texture>& texture, const utils::Image& image) override;
    void update_texture(const std::shared_ptr<Texture>& texture, CubeFaces&& faces) override;
    void update_texture(const std::shared_ptr<Texture>& texture, utils::Image&& image) override;
    bool copy_image_view(const ImageView& source, const ImageView& target) override;

    std::shared_ptr<Sampler> create_sampler(const SamplerDesc& desc) override;
    void update_sampler(std::uint32_t sampler_id, const SamplerDesc& desc) override;
    std::shared_ptr<Texture> create_texture(const std::string& name, const TextureDesc& info,
                                            bool render_target_only) override;

private:
    DeviceDX11* device_;
};

}  // namespace velmar::backend
