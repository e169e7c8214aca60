/*
 * Produces a pipe's picture from its camera's output. The camera's colour and depth are copied
 * into the pass's own inputs, each filter then gets the result of the one before, and the last
 * result is kept as the output. A first filter that ignores its input makes the copy needless, and
 * with no filters the camera's own targets are passed on when their sizes match. render notes
 * which filters it ran with, and wants_frame compares the current list with that note. Copies are
 * waited for before the inputs are used again and before the output is handed out.
 */
#include "backend/system/pipe_filter_pass.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/system/cam_render_container.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "backend/system/transform_pipe.hpp"

#include <algorithm>

namespace velmar::backend {

namespace {

std::shared_ptr<Texture> input_texture(Device& device, const char* name, const utils::ImgSize& size,
                                       const utils::pixel::Format& format) {
    TextureDesc desc;
    desc.mip_maps = false;
    desc.meta = utils::ImageMetaData(size, format);
    return device.create_immediate_context()->create_texture(name, desc, false);
}

// A missing texture, or one without views, counts as having another size.
bool has_size(const std::shared_ptr<Texture>& texture, const utils::ImgSize& size) {
    return texture && !texture->views.empty() && texture->views[0].meta.size == size;
}

}  // namespace

PipeFilterPass::PipeFilterPass(Device& device, TransformPipe& pipe)
    : device(device),
      pipe_(&pipe),
      colour_copy(tex_utils::create_texture_copy_pass(device)),
      depth_copy(tex_utils::create_texture_copy_pass(device)) {}

PipeFilterPass::~PipeFilterPass() = default;

// Dropping both inputs makes make_inputs build new ones of the new size when a frame next needs
// them. Until then, filters that run without the camera start with no colours and a null depth.
void PipeFilterPass::assign_input(const utils::ImgSize& size) {
    input_size = size;
    colour_input.reset();
    depth_input.reset();
    backend_logger()->info("Assign Pipe Input ({}, {})", size.width, size.height);
}

// Testing colour_input is enough, since both textures are made and dropped together.
void PipeFilterPass::make_inputs() {
    if (colour_input || !input_size) return;
    colour_input = input_texture(device, "Pipe Col Tex ", *input_size, utils::pixel::RGBA8);
    depth_input = input_texture(device, "Pipe Dep Tex ", *input_size, utils::pixel::D24S8);
}

void PipeFilterPass::render(const ContainerFinder& find_container, const Screen& screen) {
    CamRenderContainer* container = find_container(pipe_->camera_id());
    if (!container) {
        backend_logger()->info("No Camera For Pipe ");
        return;
    }
    const auto filters = pipe_->filters();
    drawn_filters_.assign(filters.begin(), filters.end());
    reads_camera_ = filters.empty() || filters.front()->reads_input();
    if (!reads_camera_) {
        // The camera's frame is neither waited for nor collected: nobody would see it.
        run_filters(filters, container->camera(), screen);
        return;
    }
    filter_frame(filters, container->camera(), container->material_pass().output(), screen);
}

// A filter list that differs from the last drawn one in length, order or members asks for a frame
// by itself. In the loop, prepare stands to the left of the || so that it is called even when
// wants is already true.
bool PipeFilterPass::wants_frame(const ContainerFinder& find_container, const Screen& screen) {
    CamRenderContainer* container = find_container(pipe_->camera_id());
    if (!container) return false;
    const auto filters = pipe_->filters();
    bool wants = !std::equal(filters.begin(), filters.end(), drawn_filters_.begin(), drawn_filters_.end());
    // Every filter prepares, also after one that wants the frame: each has its per-tick work.
    for (Filter* filter : filters) wants = filter->prepare(container->camera(), screen) || wants;
    return wants;
}

void PipeFilterPass::filter_frame(const Camera& camera, const Output& camera_output, const Screen& screen) {
    filter_frame(pipe_->filters(), camera, camera_output, screen);
}

// An empty list works too: the inputs then become the outputs, which is how a camera picture of
// another size is shown without filters. Only the first colour of the last target is kept.
void PipeFilterPass::run_filters(const std::vector<Filter*>& filters, const Camera& camera, const Screen& screen) {
    Filter::PassTarget target;
    if (colour_input) target.colors.push_back(colour_input);
    target.depth = depth_input;
    for (Filter* filter : filters) target = filter->process(camera, screen, target);
    colour_output = target.colors.empty() ? nullptr : target.colors.front();
    depth_output = target.depth;
}

void PipeFilterPass::filter_frame(const std::vector<Filter*>& filters, const Camera& camera,
                                  const Output& camera_output, const Screen& screen) {
    // Checked before the inputs are made: a camera that has drawn nothing (a zero-sized one
    // never does) must not make inputs of its size.
    if (!camera_output.first) {
        // The outputs of an earlier frame stay in place on this return.
        backend_logger()->info("No Color Ouput from Camera in Pipe");
        return;
    }
    // Without an assigned size, the first camera picture fixes it: an 800 x 600 camera later
    // resized to 1024 x 768 keeps 800 x 600 inputs until assign_input is called again.
    if (!input_size) assign_input({camera.width, camera.height});

    // A copy from an earlier frame may still be using the inputs, so both are finished before
    // anything is written to them again.
    colour_copy->wait();
    depth_copy->wait();
    // Without filters nobody reads the inputs, so none are made: the camera's own targets are
    // shown as long as they have the inputs' size (a camera resized later is stretched into them).
    if (filters.empty() && has_size(camera_output.first, *input_size) &&
        has_size(camera_output.second, *input_size)) {
        colour_output = camera_output.first;
        depth_output = camera_output.second;
        return;
    }
    make_inputs();
    if (filters.empty() && has_size(camera_output.first, *input_size)) {
        colour_output = camera_output.first;
        depth_output = depth_input;
        return;
    }
    colour_copy->copy_into(camera_output.first, colour_input);
    if (camera_output.second) depth_copy->copy_into(camera_output.second, depth_input);
    run_filters(filters, camera, screen);
}

PipeFilterPass::Output PipeFilterPass::output() {
    colour_copy->wait();
    depth_copy->wait();
    return {colour_output, depth_output};
}

}  // namespace velmar::backend
