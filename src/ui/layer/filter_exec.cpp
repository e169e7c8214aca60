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
#include <filesystem>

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

    utils::Image atlas = font_atlas_image();
    font_texture = context->create_texture(
        "Font Texture", backend::TextureDesc{false, atlas.meta, backend::texture::target_type::texture_2d,
                                             backend::texture::sample_bits::x1},
        false);
    context->update_texture(font_texture, atlas);
    font_sampler = context->create_sampler(font_sampler_desc());
    io.Fonts->SetTexID(texture_id(*font_texture));
    backend->font_texture = font_texture;
    backend->font_sampler = font_sampler;

    // The read-back only checks what the device holds; an empty one must not end the start-up.
    auto images = context->read_image_view(font_texture->views.at(0));
    std::unique_ptr<utils::Image> read_back;
    if (images.empty() || !images.front()) get_logger()->warn("Font Texture Read Back Empty, Font_img_2.png Not Written");
    else read_back = std::move(images.front());
    write_font_files(std::move(atlas), std::move(read_back));
    get_logger()->info("Filter Exec Create and Fonts Update");
}

void FilterExec::write_font_files(utils::Image atlas, std::unique_ptr<utils::Image> read_back) {
    // Nothing in the program reads the two files: encoding them waits for no frame. They go to the
    // working folder of now, whatever the process changes to meanwhile.
    std::error_code unknown;
    std::filesystem::path folder = std::filesystem::current_path(unknown);
    font_files = std::async(std::launch::async, [folder = std::move(folder), atlas = std::move(atlas),
                                                 read_back = std::move(read_back)] {
        const std::string atlas_png = utils::png_bytes_or_empty(atlas);
        utils::write_png_bytes(folder / "Font_img.png", atlas_png);
        if (!read_back) return;
        // A device that gave the atlas back unchanged needs no second encoding: the file is the same bytes.
        if (utils::same_pixels(atlas, *read_back)) utils::write_png_bytes(folder / "Font_img_2.png", atlas_png);
        else utils::write_png_file(folder / "Font_img_2.png", *read_back);
    });
}

FilterExec::~FilterExec() {
    if (ImGui::GetCurrentContext() && ImGui::GetIO().BackendRendererUserData == backend.get()) {
        ImGui::GetIO().BackendRendererUserData = nullptr;
        ImGui::GetIO().BackendRendererName = nullptr;
    }
}

}  // namespace velmar::imgui
