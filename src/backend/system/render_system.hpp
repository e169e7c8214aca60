#pragma once
// The render back end's registry of what a scene shows: numbered cameras, lights and video
// players, the environment box, and the per-material command lists of the frame being described.
#include "backend/contexts/command_list.hpp"
#include "backend/system/obj_service.hpp"
#include "backend/passes/frame_buffer.hpp"
#include "backend/passes/pick_request.hpp"
#include "backend/binders/render_records.hpp"
#include "backend/system/video_player.hpp"
#include "utils/settings/engine_config.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace velmar::backend {

class Device;
class ITextureWrapper;
class Material;
class MeshWrapper;
class PickupSystem;
class PipelineResources;
struct RenderSystemImpl;
class Screen;
class TransformPipe;

namespace screen_ {
class IScreenService;
}

class RenderSystem {
public:
    using StartConfig = frame_renderer::FBStyle;

    // Loads the shader catalogue "resources/materials.json" (beside the program, else in the
    // working folder) over the device; the device must outlive the render system.
    RenderSystem(Device& device, const StartConfig& config);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    IObjService<Camera>& camera_service();
    IObjService<Light>& light_service();
    screen_::IScreenService& screen_service();
    IObjService<TransformPipe>& transform_service();
    IObjService<IVideoPlayer2>& player2_service();

    // Throws std::invalid_argument "Env Box Create Texture {} Target not Cube Map" (logged) for a
    // texture that is not a cube map; the box is then left as it was.
    EnvBox& create_env_box(const std::shared_ptr<ITextureWrapper>& texture);
    // Nothing is drawn behind the scene until the next create_env_box; the box itself stays for
    // the skybox components that point at it.
    void clear_env_box();
    const std::optional<EnvBox>& env_box() const;

    // The draw list of the frame being described.
    void set_material(const Material& material);
    // While a pick is armed these also feed the pickup system; `pick_owner` is what a pick of
    // this mesh answers with (without one, the mesh's place among the frame's meshes).
    void add_mesh(const MeshWrapper& mesh, std::optional<std::uint32_t> pick_owner = std::nullopt);
    void add_instance(const Instance& instance);
    // For the skinned mesh drawn next.
    void set_skeleton(std::int32_t mesh_id);
    const MaterialCommandLists& command_lists() const;

    // A pick at `point` (pixels, y downwards) of an image of `size` seen through `camera`; the
    // callback gets the owner of the mesh there, or nothing, on the third render() from now. A
    // pending request is replaced.
    void pick_at(const Camera& camera, const utils::ImgSize& size, const std::pair<float, float>& point,
                 PickCallback callback);
    const PickRequest& pick_request() const;
    PickupSystem& pickup_system();

    // Advances a pending pick, then submits the described frame, or keeps the last picture when the
    // frame would show nothing new (see FrameRest); the per-material lists are cleared afterwards,
    // also when a frame step throws.
    void render();
    // Ticks that drew and ticks that kept the last picture, since the start.
    std::uint64_t ticks_drawn() const;
    std::uint64_t ticks_rested() const;
    // The merged list of the last frame submitted (empty before the first).
    std::shared_ptr<const CommandList> last_frame_commands() const;

    PipelineResources& pipeline_resources();
    // The tables and companions behind the services.
    RenderSystemImpl& core();
    const StartConfig& start_config() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The catalogue of the program's programs ("resources/materials.json" beside it, else the working
// folder's).
std::string shader_catalogue_path();

// Starts translating the catalogue's programs and the built-in ones of the first frame on a thread
// of their own, so that the device made later finds them translated (the start-up calls it before the window system is set up).
void translate_programs_ahead();

}  // namespace velmar::backend
