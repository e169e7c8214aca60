#pragma once
// The immediate device context: works at once on the device's immediate context under the
// device mutex. Drawing, scissor and descriptor-set binding belong to the deferred
// kind: here they are refused with an error line or ignored.
#include "backend/core/device_context.hpp"

namespace velmar::backend {

class DeviceDX11;

class ImmediateContextImpl final : public IDeviceContext<0> {
public:
    explicit ImmediateContextImpl(DeviceDX11& device) : device_(&device) {}
    DeviceDX11& device() const { return *device_; }

    ImageList read_image_view(const ImageView& view) override;
    // A rectangle outside the level raises std::out_of_range "Sub Image Outside Source".
    ImageList read_sub_image_view(const ImageView& view, const SubImageOffset& offset, const std::uint32_t& width,
                                  const std::uint32_t& height, const std::uint32_t& depth) override;
    void update_texture(const std::shared_ptr<Texture>& texture, const CubeFaces& faces) override;
    void update_texture(const std::shared_ptr<Texture>& texture, const utils::Image& image) override;
    void update_texture(const std::shared_ptr<Texture>& texture, CubeFaces&& faces) override;
    void update_texture(const std::shared_ptr<Texture>& texture, utils::Image&& image) override;
    bool copy_image_view(const ImageView& source, const ImageView& target) override;
    void reserved_7() override {}
    void reserved_8() override {}
    void reserved_9() override {}
    void set_uniform(const std::string& key, std::any value, std::int32_t a, std::int32_t b, bool c) override;
    void reserved_11() override {}
    void active_texture() override {}
    void bind_sampler() override {}
    void bind_descriptor_set(int base_slot, const std::shared_ptr<IDescriptorSet>& set) override;
    // "Immediate Context Mesh Draw not Implemented" at error level on the device logger.
    void draw_mesh_range(const std::uint32_t& mesh, std::uint32_t first_index, std::uint32_t index_count) override;
    void draw_mesh(const std::uint32_t& mesh) override;
    // "Immediate Context Set Scissor not implemented".
    void set_scissor(const ScissorRect& rect) override;
    // "GL Custom Task not Implemented".
    void run_custom_task() override;
    void write_vertex_data(const std::uint32_t& mesh, std::any data, const int& component_type,
                           std::size_t component_size, std::size_t element_size, const int& attribute) override;
    void write_index_data(const std::uint32_t& mesh, std::any data, std::size_t component_size,
                          std::size_t element_size) override;
    void read_vertex_data(const std::uint32_t& mesh, std::any data, const int& component_type,
                          std::size_t component_size, std::size_t element_size, const int& attribute) override;
    void read_index_data(const std::uint32_t& mesh, std::any data, std::size_t component_size,
                         std::size_t element_size) override;

    std::shared_ptr<Sampler> create_sampler(const SamplerDesc& desc) override;
    void update_sampler(std::uint32_t sampler_id, const SamplerDesc& desc) override;
    std::uint32_t index_count(const std::uint32_t& mesh) override;
    std::uint32_t primitive_count(const std::uint32_t& mesh) override;
    std::shared_ptr<Mesh> create_mesh(const Mesh::DrawMode& mode) override;
    std::shared_ptr<Texture> create_texture(const std::string& name, const TextureDesc& info,
                                            bool render_target_only) override;
    std::shared_ptr<Shader> create_shader(const std::string& name, const ShaderDesc& desc) override;
    std::shared_ptr<GraphicsPipeline> create_pipeline(const GraphicsPipelineDesc& desc) override;
    std::shared_ptr<IDescriptorSet> create_descriptor_set() override;

private:
    DeviceDX11* device_;
};

}  // namespace velmar::backend
