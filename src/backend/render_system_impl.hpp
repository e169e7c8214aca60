#pragma once
// What the render system holds: the object tables, the light list and the frame's command lists.
#include "backend/render_system.hpp"

#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

namespace velmar::backend {

class ShaderResources;
struct GraphicsPipeline;

using PipelineLookup = std::function<std::shared_ptr<GraphicsPipeline>(std::string_view, const utils::ImgSize&)>;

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
    std::optional<EnvBox> env_box;
    std::vector<LightEntry> light_list;
    MaterialCommandLists command_lists;
    std::shared_ptr<const CommandList> last_frame;
};

// One frame of the render system: player uploads, the merge of the command lists, then the
// camera passes. The caller clears the command lists.
void submit_frame(RenderSystemImpl& core);

}  // namespace velmar::backend
