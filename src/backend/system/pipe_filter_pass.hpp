#pragma once
// A pipe's companion: every tick copies its camera's latest colour and depth into the pipe's own
// inputs, runs the filters over them and keeps the result for the pipe's screen. A pipe without
// filters keeps the camera's own output instead of a copy of it.
#include "backend/system/filter.hpp"
#include "backend/passes/texture_copy_pass.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velmar::backend {

class CamRenderContainer;
class TransformPipe;

class PipeFilterPass {
public:
    // Colour and depth; either may be empty.
    using Output = std::pair<std::shared_ptr<Texture>, std::shared_ptr<Texture>>;
    // A camera id to its container, or null.
    using ContainerFinder = std::function<CamRenderContainer*(std::uint32_t)>;

    // The pipe must outlive the pass.
    PipeFilterPass(Device& device, TransformPipe& pipe);
    ~PipeFilterPass();
    PipeFilterPass(const PipeFilterPass&) = delete;
    PipeFilterPass& operator=(const PipeFilterPass&) = delete;

    // One tick: the pipe's camera container by the finder, then `filter_frame`; a pipe whose
    // first filter ignores its input runs its filters without asking the camera for a frame.
    void render(const ContainerFinder& find_container, const Screen& screen);
    // A tick that may keep the last picture: every filter's preparation; true when one of them
    // would draw something else, or the chain is not the one drawn last.
    bool wants_frame(const ContainerFinder& find_container, const Screen& screen);
    // The camera's record and its latest output: made inputs at the camera's size on the first
    // call with an output, copies into them and runs the filters (without filters and at the
    // inputs' size, the output is the camera's own).
    void filter_frame(const Camera& camera, const Output& camera_output, const Screen& screen);
    // Waits for both input copies first.
    Output output();
    // Sets the inputs' size; the textures are made when a filter first reads them.
    void assign_input(const utils::ImgSize& size);
    // False after a tick whose pipe began with a filter that ignores its input.
    bool reads_camera() const { return reads_camera_; }

    TransformPipe& pipe() const { return *pipe_; }

private:
    void filter_frame(const std::vector<Filter*>& filters, const Camera& camera, const Output& camera_output,
                      const Screen& screen);
    // The filters over the inputs (an empty target before they are made).
    void run_filters(const std::vector<Filter*>& filters, const Camera& camera, const Screen& screen);
    void make_inputs();

    Device& device;
    TransformPipe* pipe_;
    std::optional<utils::ImgSize> input_size;
    std::shared_ptr<Texture> colour_input;
    std::shared_ptr<Texture> depth_input;
    std::shared_ptr<Texture> colour_output;
    std::shared_ptr<Texture> depth_output;
    std::unique_ptr<tex_utils::TextureCopyPass> colour_copy;
    std::unique_ptr<tex_utils::TextureCopyPass> depth_copy;
    bool reads_camera_ = true;
    std::vector<const Filter*> drawn_filters_;
};

}  // namespace velmar::backend
