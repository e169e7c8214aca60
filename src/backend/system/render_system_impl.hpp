#pragma once
// What the render system holds: the object tables, the light list and the frame's command lists.
#include "backend/system/frame_rest.hpp"
#include "backend/system/pipe_filter_pass.hpp"
#include "backend/binders/pipeline_lookup.hpp"
#include "backend/system/render_system.hpp"
#include "backend/system/screen_impl.hpp"
#include "backend/system/screen_renderer.hpp"
#include "backend/passes/step_failures.hpp"
#include "backend/system/transform_pipe_impl.hpp"

#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

namespace velmar::backend {

class CamRenderContainer;
class ShaderResources;
struct GraphicsPipeline;

// One light as the frame reads it: the record and the lock taken while it is copied.
struct LightEntry {
    Light* light = nullptr;
    std::unique_ptr<std::mutex> mutex;
};

template <class T>
struct Table {
    std::map<std::uint32_t, T> items;
    std::uint32_t counter = 0;
};

struct RenderSystemImpl {
    RenderSystemImpl(Device& device, std::shared_ptr<PipelineResources> resources,
                     const RenderSystem::StartConfig& config);

    Device& device;
    std::shared_ptr<PipelineResources> resources;
    RenderSystem::StartConfig config;
    PipelineLookup pipelines;
    Table<Light> lights;
    Table<Camera> cameras;
    Table<VideoPlayer2Impl> players;
    Table<std::unique_ptr<ScreenImpl>> screens;
    Table<std::unique_ptr<TransformPipe>> pipes;
    std::optional<EnvBox> env_box;
    std::map<std::uint32_t, std::unique_ptr<transform_pipe::DataRef>> pipe_data;
    std::map<std::uint32_t, std::unique_ptr<screen::ImplRef>> screen_refs;
    std::vector<LightEntry> light_list;
    MaterialCommandLists command_lists;
    std::shared_ptr<const CommandList> last_frame;
    // One per camera, in creation order; they go before the tables they point into.
    std::vector<std::shared_ptr<CamRenderContainer>> camera_containers;
    StepFailureLog step_failures;
    // Companions of pipes and screens, in creation order; destroyed before the tables too.
    std::vector<std::shared_ptr<PipeFilterPass>> pipe_passes;
    std::vector<std::shared_ptr<ScreenRenderer>> screen_renderers;
    FrameRest frame_rest{draw_every_tick_setting()};
    // What the tick before read, and this tick's, compared.
    FrameInputs inputs_before;
    FrameInputs inputs_now;

    // One frame: player uploads, screens, pipes, then every camera's passes from the merged
    // command list. A failing screen, pipe or camera is logged and the frame goes on. The caller
    // clears the command lists. A tick that changes nothing (a pending pick is a change) only
    // pumps the window messages and runs the pipes' filters' preparations.
    void submit_render(bool pick_pending = false);
    // The first container of that camera, or null.
    CamRenderContainer* find_container(std::uint32_t camera_id) const;
    bool camera_is_read(std::uint32_t camera_id) const;
    // A new pipe with its data record and its pass.
    std::pair<std::uint32_t, std::reference_wrapper<TransformPipe>> create_transform_pipe();
    // The first pass, in creation order, whose pipe shows on that screen; logs
    // "No Pipe For Screen {}" (debug) when there is none.
    std::shared_ptr<PipeFilterPass> find_pipe_pass(std::uint32_t screen_id) const;
};

}  // namespace velmar::backend
