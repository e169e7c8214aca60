#include "ui/layer/filter_exec.hpp"

#include "backend/wrappers/descriptor_set.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "backend/graph/render_pass_system.hpp"
#include "ui/layer/imui_logger.hpp"
#include "ui/layer/texture_id.hpp"
#include "utils/images/image.hpp"
#include "utils/images/png_file.hpp"

#include <imgui.h>

#include <cstring>

namespace velmar::imgui {

namespace {

std::shared_ptr<TextureBinder> make_binder(backend::IDeviceContext<0>& context) {
    auto binder = std::make_shared<TextureBinder>();
    binder->uniform = context.create_descriptor_set();
    binder->texture = context.create_descriptor_set();
    binder->uniform->set_use_base_slot(false);
    binder->uniform->set_stages({0});
    binder->texture->set_use_base_slot(false);
    binder->texture->set_stages({1});
    return binder;
}

utils::Image font_atlas_image() {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    utils::Image image(utils::ImgSize{static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)},
                       utils::pixel::RGBA8);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.data.data() + y * image.meta.row_step, pixels + y * row, row);
    return image;
}

// Linear filtering, nearest mip level, repeating in U, V and W, level of detail 0 to 0.25, no
// bias: the description's defaults.
backend::SamplerDesc font_sampler_desc() { return backend::SamplerDesc{}; }

}  // namespace

BackendImpl::BackendImpl(backend::Device& device) : device(&device), meshes(device.create_immediate_context()) {}

FilterExec::FilterExec(PipelineForSize pipeline_for_size, backend::Device& device)
    : pipeline_for_size(std::move(pipeline_for_size)), device(&device), pass_system(device.create_pass_system()) {
    auto context = device.create_immediate_context();
    binder = make_binder(*context);
    backend = std::make_shared<BackendImpl>(device);

    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "Velmar_ImGui_Impl";
    io.BackendRendererUserData = backend.get();
    io.BackendFlags = 0;

    const utils::Image atlas = font_atlas_image();
    font_texture = context->create_texture(
        "Font Texture", backend::TextureDesc{false, atlas.meta, backend::texture::target_type::texture_2d,
                                             backend::texture::sample_bits::x1},
        false);
    context->update_texture(font_texture, atlas);
    const std::string atlas_png = utils::png_bytes_or_empty(atlas);
    utils::write_png_bytes("Font_img.png", atlas_png);
    font_sampler = context->create_sampler(font_sampler_desc());
    io.Fonts->SetTexID(texture_id(*font_texture));
    backend->font_texture = font_texture;
    backend->font_sampler = font_sampler;

    // The read-back only checks what the device holds; an empty one must not end the start-up.
    auto images = context->read_image_view(font_texture->views.at(0));
    if (images.empty() || !images.front()) get_logger()->warn("Font Texture Read Back Empty, Font_img_2.png Not Written");
    // A device that gave the atlas back unchanged needs no second encoding: the file is the same bytes.
    else if (utils::same_pixels(atlas, *images.front())) utils::write_png_bytes("Font_img_2.png", atlas_png);
    else utils::write_png_file("Font_img_2.png", *images.front());
    get_logger()->info("Filter Exec Create and Fonts Update");
}

FilterExec::~FilterExec() {
    if (ImGui::GetCurrentContext() && ImGui::GetIO().BackendRendererUserData == backend.get()) {
        ImGui::GetIO().BackendRendererUserData = nullptr;
        ImGui::GetIO().BackendRendererName = nullptr;
    }
}

}  // namespace velmar::imgui
