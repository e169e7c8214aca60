#pragma once
// A filter context over a device and the build's shader catalogue, as a pipe gives one to its
// filters; optionally without any pipeline. And a bare screen record of a given size.
#include "backend/system/filter.hpp"
#include "backend/system/screen.hpp"

#include <memory>
#include <vector>

namespace velmar::backend {
class PipelineResources;
}

namespace velmar::test {

class CatalogueFilterCommon final : public backend::IFilterCommon {
public:
    // The catalogue is <build dir>/resources/materials.json; `with_pipelines` false answers every
    // pipeline request with none.
    CatalogueFilterCommon(backend::Device& device, bool with_pipelines = true);
    ~CatalogueFilterCommon() override;

    std::shared_ptr<backend::MeshWrapper> plane_mesh() override { return {}; }
    std::shared_ptr<backend::MeshWrapper> cube_mesh() override { return {}; }
    const backend::Device& device() const override { return device_; }
    backend::Device& device() override { return device_; }
    std::shared_ptr<backend::Shader> shader(std::string_view) override { return {}; }
    std::shared_ptr<backend::GraphicsPipeline> pipeline(std::string_view name, const utils::ImgSize& size) override;

private:
    backend::Device& device_;
    std::shared_ptr<backend::PipelineResources> pipelines_;
};

class SizedScreen final : public backend::Screen {
public:
    SizedScreen(float w, float h) {
        width = w;
        height = h;
    }
    std::uint32_t id() const override { return 1; }
    void* add_attachment(void* a) override { return a; }
    const std::vector<void*>& attachments() const override { return attachments_; }
    std::vector<void*>& attachments() override { return attachments_; }
    bool flag() const override { return false; }
    void set_flag(bool) override {}
    void set_output(const std::shared_ptr<backend::ITexture2DWrap>&, const OutputCallback&) override {}
    std::shared_ptr<backend::ITexture2DWrap> output() const override { return {}; }
    void on_surface(const SurfaceCallback&) override {}
    backend::ISurfaceContext* surface() const override { return nullptr; }

private:
    std::vector<void*> attachments_;
};

}  // namespace velmar::test
