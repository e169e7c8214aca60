/*
 * Turns textures into Direct3D views and sets them on a context together with the pipeline. The
 * constructor builds the pipeline states once from the pipeline's id and the output state in the
 * write flags; each bind then creates new views, stores them in a BoundTargets and lets its apply
 * issue the commands. All views are made before anything is set, so an exception while creating
 * them leaves both the context and the earlier binding as they were.
 */
#include "backend/graph/target_binder.hpp"

#include "backend/device/device.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/core/dxgi_format.hpp"
#include "backend/core/result_check.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

// The texture's resource and its format, after checking its bind flag.
ComPtr<ID3D11Texture2D> checked_resource(DeviceDX11& device, const Texture& texture, UINT bind_flag,
                                         const char* log_format, const char* message) {
    auto resource = device.textures.resource(texture.id);
    D3D11_TEXTURE2D_DESC desc{};
    resource->GetDesc(&desc);
    // BindFlags is a bit set, so other uses may be present too: a texture made as shader resource
    // (0x8) and render target (0x20) has 0x28, and 0x28 & 0x20 is non-zero.
    if ((desc.BindFlags & bind_flag) == 0) {
        // The format string arrives as a parameter, so it needs fmt::runtime; fmt can check only
        // constant strings at compile time.
        device_logger()->error(fmt::runtime(log_format), texture.name);
        throw std::runtime_error(message);
    }
    return resource;
}

}  // namespace

void BoundTargets::apply() {
    // No allocation per pass: Direct3D binds at most eight colour targets.
    std::array<ID3D11RenderTargetView*, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT> views{};
    const std::size_t count = std::min(colour_views.size(), views.size());
    for (std::size_t i = 0; i < count; ++i) views[i] = colour_views[i].get();
    // A depth-only pass has a count of 0 and passes no array. A null depth view likewise binds no
    // depth-stencil.
    context->OMSetRenderTargets(static_cast<UINT>(count), count == 0 ? nullptr : views.data(), depth_view.get());
    bind_pipeline(*states, context.get());
    // One clear colour serves all colour views; without a value their earlier contents stay.
    if (flags.clear_color)
        for (const auto& v : colour_views) context->ClearRenderTargetView(v.get(), flags.clear_color->data());
    if (depth_view) {
        if (flags.clear_depth)
            context->ClearDepthStencilView(depth_view.get(), D3D11_CLEAR_DEPTH, static_cast<FLOAT>(*flags.clear_depth),
                                           0);
        else if (flags.clear_stencil)
            context->ClearDepthStencilView(depth_view.get(), D3D11_CLEAR_STENCIL, 0.0f,
                                           static_cast<UINT8>(*flags.clear_stencil & 0xFF));
    }
}

TargetBinder::TargetBinder(DeviceDX11& device, const std::shared_ptr<GraphicsPipeline>& pipeline,
                           const IPassBuilder::WriteFlags& flags)
    : device_(&device), pipeline_(pipeline), flags_(flags) {
    if (pipeline_)
        states_ = make_pipeline_states(device.pipelines, device.shaders, device.group.device.get(),
                                       static_cast<std::uint32_t>(pipeline_->id), to_output_merger(flags.output_state));
}

// Drops the binding while states_, which it points into, still exists.
TargetBinder::~TargetBinder() { bound_.reset(); }

void TargetBinder::bind(ID3D11DeviceContext* context, const std::vector<std::shared_ptr<Texture>>& colours,
                        const std::shared_ptr<Texture>& depth) {
    auto* d3d = device_->group.device.get();
    std::vector<ComPtr<ID3D11RenderTargetView>> colour_views;
    colour_views.reserve(colours.size());
    for (const auto& texture : colours) {
        // A copy: the main thread may reallocate the texture while this records.
        const ImageView view = device_->textures.view(*texture, 0);
        D3D11_RENDER_TARGET_VIEW_DESC desc{};
        // Format and mip level both come from the copied view, so the target covers a single
        // level: level 2 of a texture 1024 wide is a target 256 wide.
        desc.Format = to_dxgi_format(view.meta.format);
        desc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
        desc.Texture2D.MipSlice = view.level;
        const auto resource =
            checked_resource(*device_, *texture, D3D11_BIND_RENDER_TARGET,
                             "Bind Render Target not present in create render target view for {} ",
                             "Bind Render Target not present ");
        ComPtr<ID3D11RenderTargetView> rtv;
        check_hr(d3d->CreateRenderTargetView(resource.get(), &desc, rtv.put()));
        colour_views.push_back(std::move(rtv));
    }
    // Stays null without a depth texture, and apply then skips the depth and stencil clears.
    ComPtr<ID3D11DepthStencilView> depth_view;
    if (depth) {
        const ImageView view = device_->textures.view(*depth, 0);
        D3D11_DEPTH_STENCIL_VIEW_DESC desc{};
        desc.Format = to_dxgi_format(view.meta.format);
        desc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
        // No read-only flag is set, so depth and stencil can both be written through this view.
        desc.Flags = 0;
        desc.Texture2D.MipSlice = view.level;
        const auto resource = checked_resource(*device_, *depth, D3D11_BIND_DEPTH_STENCIL, "Bind Depth Stencil {}",
                                               "Bind Depth Stencil not present");
        check_hr(d3d->CreateDepthStencilView(resource.get(), &desc, depth_view.put()));
    }
    // The states pointer leads into this binder's own states_, so the BoundTargets must not
    // outlive the binder. Context and pipeline are held by shared ownership instead.
    bound_ = std::make_unique<BoundTargets>(BoundTargets{ComPtr<ID3D11DeviceContext>::share(context),
                                                         std::move(colour_views), std::move(depth_view), pipeline_,
                                                         states_ ? &*states_ : nullptr, flags_});
    bound_->apply();
}

}  // namespace velmar::backend
