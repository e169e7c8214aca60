/*
 * Implements the services that create, find and erase numbered scene objects, and the render
 * system's public calls, which forward to them and to the frame's command lists. The services
 * share one RenderSystemImpl: cameras, screens and pipes each have a table entry plus a companion
 * in a separate list that the frame walks, so creating fills both and erasing takes the companion
 * out first. Between two render() calls the scene is described mesh by mesh, and an armed pick is
 * fed the same meshes. render() then advances the pick, submits the frame and empties the lists,
 * in that order.
 */
#include "backend/system/render_system.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/system/cam_render_container.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "backend/embedded/embedded_shaders.hpp"
#include "backend/passes/pickup_system.hpp"
#include "backend/passes/pipeline_cache.hpp"
#include "backend/wrappers/mesh_wrapper.hpp"
#include "backend/system/render_system_impl.hpp"
#include "backend/system/screen_service.hpp"
#include "backend/wrappers/shader_catalogue.hpp"
#include "backend/passes/shader_resources.hpp"
#include "backend/wrappers/texture_wraps.hpp"
#include "utils/settings/app_folders.hpp"
#include "platform/gpu/translate_ahead.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace velmar::backend {

// The program's own catalogue beside it, whatever folder it was started in; one without a
// catalogue beside it (a test) reads the working folder's.
std::string shader_catalogue_path() {
    constexpr const char* catalogue = "resources/materials.json";
    const auto beside = std::filesystem::path(utils::executable_dir()) / catalogue;
    std::error_code error;
    // With the error_code overload a failed lookup does not throw; it counts as "not there" and
    // gives the relative path, which is resolved against the working folder when it is opened.
    return std::filesystem::exists(beside, error) ? beside.string() : std::string(catalogue);
}

void translate_programs_ahead() {
    // The capture is evaluated here, so the catalogue's place is settled by the caller; reading it
    // and gathering the containers is left to the function handed over.
    gpu::translate_ahead([catalogue = shader_catalogue_path()] {
        auto containers = shader_loader::catalogue_containers(catalogue);
        // The built-in programs the first frame makes.
        for (auto code : {embedded_draw_vs5(), embedded_draw_ps5(), embedded_pick_vs5(), embedded_pick_ps5(),
                          embedded_quad_vs4(), embedded_quad_ps4(), embedded_depth_copy_ps4()})
            containers.push_back(std::move(code));
        return containers;
    });
}

namespace {

// `T` may be const, which lets one helper serve both find overloads. The reference points into the
// table itself, so it must not be used after the id is erased.
template <class T, class Items>
std::optional<std::reference_wrapper<T>> find_in(Items& items, std::uint32_t id) {
    auto found = items.find(id);
    if (found == items.end()) return std::nullopt;
    return std::ref(found->second);
}

// For tables holding their objects by owning pointer, as the interface type.
template <class T, class Items>
std::optional<std::reference_wrapper<T>> find_held(Items& items, std::uint32_t id) {
    auto found = items.find(id);
    if (found == items.end()) return std::nullopt;
    // `T` is spelled out because deduction would give a wrapper of the implementation class, not
    // of the interface.
    return std::ref<T>(*found->second);
}

// The id must be present: std::map::at throws "invalid map<K, T> key" otherwise.
template <class Items>
void check_present(const Items& items, std::uint32_t id) {
    // The erase methods call this before touching anything, so an unknown id throws with all
    // tables and lists as they were.
    if (!items.contains(id)) throw std::out_of_range("invalid map<K, T> key");
}

// Keeps a container beside each camera. The container is built over a reference to the camera in
// the table, so the camera has to exist before it and go after it.
class CamService final : public IObjService<Camera> {
public:
    explicit CamService(RenderSystemImpl& core) : core_(core) {}

    std::pair<std::uint32_t, Ref> create() override {
        const std::uint32_t id = ++core_.cameras.counter;
        Camera& camera = core_.cameras.items[id];
        camera.id = id;
        backend_logger()->info("Camera Created with ID {}", id);
        // The camera is already in the table here, so a container that fails to build must take it
        // out again; otherwise the id would be found but never drawn. The number stays spent: if
        // camera 3 fails, the next one is 4.
        try {
            auto container = std::make_shared<CamRenderContainer>(camera, core_.device, core_.pipelines, core_.config);
            // Lights made earlier are handed over here, and LightService::create hands later ones
            // to existing containers, so the order in which cameras and lights are made does not
            // matter.
            for (const LightEntry& entry : core_.light_list) container->add_light(entry.light);
            core_.camera_containers.push_back(std::move(container));
        } catch (...) {
            core_.cameras.items.erase(id);
            throw;
        }
        backend_logger()->info("Camera {} Add", id);
        return {id, std::ref(camera)};
    }
    void erase(const std::uint32_t& id) override {
        check_present(core_.cameras.items, id);
        auto& containers = core_.camera_containers;
        auto found = std::find_if(containers.begin(), containers.end(),
                                  [id](const auto& c) { return c->camera_id() == id; });
        // The container refers to the camera, so it leaves the list before the table entry is
        // destroyed below.
        if (found != containers.end()) containers.erase(found);
        // The name and id are the ones submit_render passes to run_step for this camera.
        core_.step_failures.forget("Camera", id);
        core_.cameras.items.erase(id);
        backend_logger()->info("Cam Erased {}", id);
    }
    std::optional<ConstRef> find(const std::uint32_t& id) const override {
        return find_in<const Camera>(core_.cameras.items, id);
    }
    std::optional<Ref> find(const std::uint32_t& id) override { return find_in<Camera>(core_.cameras.items, id); }

private:
    RenderSystemImpl& core_;
};

// Lights are passed around by address: the light list and each camera container get a pointer to
// the table's element. That element must therefore stay in place while other lights come and go.
class LightService final : public IObjService<Light> {
public:
    explicit LightService(RenderSystemImpl& core) : core_(core) {}

    std::pair<std::uint32_t, Ref> create() override {
        const std::uint32_t id = ++core_.lights.counter;
        Light& light = core_.lights.items[id];
        light.id = id;
        backend_logger()->info("Light Created with ID {}", id);
        // A std::mutex can be neither copied nor moved; behind a pointer it lets the entry itself
        // move when the list grows or closes a gap.
        core_.light_list.push_back({&light, std::make_unique<std::mutex>()});
        for (const auto& container : core_.camera_containers) container->add_light(&light);
        return {id, std::ref(light)};
    }
    void erase(const std::uint32_t& id) override {
        check_present(core_.lights.items, id);
        // The address is the key by which the list and the containers know the light, so it is
        // taken first and the light is destroyed only after they have all let go of it.
        Light* light = &core_.lights.items.at(id);
        std::erase_if(core_.light_list, [light](const LightEntry& e) { return e.light == light; });
        for (const auto& container : core_.camera_containers) container->remove_light(light);
        core_.lights.items.erase(id);
    }
    std::optional<ConstRef> find(const std::uint32_t& id) const override {
        return find_in<const Light>(core_.lights.items, id);
    }
    std::optional<Ref> find(const std::uint32_t& id) override { return find_in<Light>(core_.lights.items, id); }

private:
    RenderSystemImpl& core_;
};

// A screen is spread over three places: the Screen object, the ImplRef it points to and the
// renderer that uses both. All three creators go through `make`; the one without arguments gives
// an empty name.
class ScreenService final : public screen_::IScreenService {
public:
    explicit ScreenService(RenderSystemImpl& core) : core_(core) {}

    std::pair<std::uint32_t, Ref> create() override { return make(std::make_unique<screen::ImplRef>(), ""); }
    std::pair<std::uint32_t, Ref> create(std::string_view name, const utils::Image& icon) override {
        return make(std::make_unique<screen::ImplRef>(std::string(name), icon), name);
    }
    std::pair<std::uint32_t, Ref> create(std::string_view name) override {
        return make(std::make_unique<screen::ImplRef>(std::string(name)), name);
    }
    void erase(const std::uint32_t& id) override {
        check_present(core_.screens.items, id);
        // Users go before what they use: first the renderer, which refers to the screen and its
        // ImplRef, then the screen, which has a raw pointer to the ImplRef, and the ImplRef last.
        std::erase_if(core_.screen_renderers, [id](const auto& r) { return r->screen().id() == id; });
        core_.screens.items.erase(id);
        core_.screen_refs.erase(id);
        core_.step_failures.forget("Screen", id);
        backend_logger()->info("Screen Erased {}", id);
    }
    std::optional<ConstRef> find(const std::uint32_t& id) const override {
        return find_held<const Screen>(core_.screens.items, id);
    }
    std::optional<Ref> find(const std::uint32_t& id) override { return find_held<Screen>(core_.screens.items, id); }

private:
    std::pair<std::uint32_t, Ref> make(std::unique_ptr<screen::ImplRef> ref, std::string_view name) {
        const std::uint32_t id = ++core_.screens.counter;
        auto& screen = core_.screens.items[id];
        // The screen gets only a raw pointer. Moving the unique_ptr into `screen_refs` on the next
        // line does not move the object, so the pointer stays good.
        screen = std::make_unique<ScreenImpl>(id, std::string(name), ref.get());
        auto& held = *(core_.screen_refs[id] = std::move(ref));
        backend_logger()->info("Screen Created with ID {}", id);
        try {
            auto renderer = std::make_shared<ScreenRenderer>(*screen, held, core_.device);
            renderer->pump_messages = true;
            core_.screen_renderers.push_back(std::move(renderer));
        } catch (...) {
            // Undone in the same order as in `erase`, the screen before the ImplRef it points to.
            // No renderer is in the list yet, since adding it is the last step of the try block.
            core_.screens.items.erase(id);
            core_.screen_refs.erase(id);
            throw;
        }
        backend_logger()->info("Screen {} Add", id);
        return {id, std::ref<Screen>(*screen)};
    }

    RenderSystemImpl& core_;
};

// Erases pipes but leaves making them to the core, whose create_transform_pipe fills the three
// places that `erase` empties.
class TransformService final : public IObjService<TransformPipe> {
public:
    explicit TransformService(RenderSystemImpl& core) : core_(core) {}

    std::pair<std::uint32_t, Ref> create() override { return core_.create_transform_pipe(); }
    void erase(const std::uint32_t& id) override {
        check_present(core_.pipes.items, id);
        // The pass must not outlive its pipe, and the pipe points to its data without owning it,
        // hence pass, pipe, data.
        std::erase_if(core_.pipe_passes, [id](const auto& p) { return p->pipe().id() == id; });
        core_.pipes.items.erase(id);
        core_.pipe_data.erase(id);
        core_.step_failures.forget("Pipe", id);
        backend_logger()->info("Pipe Erased {}", id);
    }
    std::optional<ConstRef> find(const std::uint32_t& id) const override {
        return find_held<const TransformPipe>(core_.pipes.items, id);
    }
    std::optional<Ref> find(const std::uint32_t& id) override { return find_held<TransformPipe>(core_.pipes.items, id); }

private:
    RenderSystemImpl& core_;
};

// Unlike the other services it gets just the player table and the failure log, not the whole core,
// along with the allocator each new player is built from.
class Player2Service final : public IObjService<IVideoPlayer2> {
public:
    Player2Service(TextureAllocator allocator, Table<VideoPlayer2Impl>& players, StepFailureLog& failures)
        : allocator_(std::move(allocator)), players_(players), failures_(failures) {}

    std::pair<std::uint32_t, Ref> create() override {
        const std::uint32_t id = ++players_.counter;
        // Builds the player directly in its table slot, so it is never moved afterwards and the
        // returned reference holds until the id is erased.
        auto& player = players_.items.try_emplace(id, allocator_).first->second;
        return {id, std::ref<IVideoPlayer2>(player)};
    }
    void erase(const std::uint32_t& id) override {
        check_present(players_.items, id);
        players_.items.erase(id);
        failures_.forget("Player", id);
    }
    std::optional<ConstRef> find(const std::uint32_t& id) const override {
        auto found = players_.items.find(id);
        if (found == players_.items.end()) return std::nullopt;
        // Players lie in the table by value, so the interface reference is taken from the element
        // itself, not through an owning pointer as for screens and pipes.
        return std::cref<IVideoPlayer2>(found->second);
    }
    std::optional<Ref> find(const std::uint32_t& id) override {
        auto found = players_.items.find(id);
        if (found == players_.items.end()) return std::nullopt;
        return std::ref<IVideoPlayer2>(found->second);
    }

private:
    TextureAllocator allocator_;
    Table<VideoPlayer2Impl>& players_;
    StepFailureLog& failures_;
};

// The returned function refers to the device without owning it, so the device must outlive every
// copy of the function, the one in the player service included.
TextureAllocator make_texture_allocator(Device& device) {
    return [&device](std::string_view name, const utils::ImageMetaData& meta) -> std::shared_ptr<ITexture2DWrap> {
        auto context = device.create_immediate_context();
        TextureDesc desc;
        // Only one level is asked for, so a new image needs no chain of smaller ones rebuilt after
        // it.
        desc.mip_maps = false;
        desc.meta = meta;
        auto texture = context->create_texture(std::string(name), desc, false);
        SamplerDesc sampling;  // linear, wrap, lod 0 to 0.25, border colour 3
        auto sampler = std::make_shared<SamplerWrapImpl>(&device, context->create_sampler(sampling));
        return std::make_shared<impl::Texture2DWrapImpl>(&device, std::move(texture), std::move(sampler));
    };
}

// The loader is local and destroyed on return; it serves only while the ShaderResources
// constructor runs.
std::shared_ptr<ShaderResources> load_shader_resources(Device& device) {
    auto loader = shader_loader::create_file_shader_loader(shader_catalogue_path(), device);
    return std::make_shared<ShaderResources>(*loader);
}

}  // namespace

RenderSystemImpl::RenderSystemImpl(Device& device, std::shared_ptr<PipelineResources> resources,
                                   const RenderSystem::StartConfig& config)
    : device(device), resources(std::move(resources)), config(config) {
    // The parameter has been moved from, so the member is captured. The function holds its own
    // share of the resources and no pointer to this object, so a copy of it works on its own.
    pipelines = [held = this->resources](std::string_view name, const utils::ImgSize& size) {
        return held->get_pipeline(name, size);
    };
}

// Makes a pipe in three parts: its data, the pipe that points to the data, and the pass that runs
// the pipe's filters each tick.
std::pair<std::uint32_t, std::reference_wrapper<TransformPipe>> RenderSystemImpl::create_transform_pipe() {
    // Binds the device itself, not `this`, so the factory does not depend on the core's address.
    MeshFactory factory = [&device = device]() -> std::shared_ptr<MeshWrapper> {
        return std::make_shared<MeshWrapperImpl>(device.create_immediate_context()->create_mesh(Mesh::Triangles),
                                                 &device);
    };
    // Built before the counter moves, so a failure here leaves the tables unchanged and uses up no
    // id.
    auto data = std::make_unique<transform_pipe::DataRef>(device, std::move(factory), resources);
    const std::uint32_t id = ++pipes.counter;
    auto& pipe = pipes.items[id];
    // The pipe has a raw pointer to the data; `pipe_data` takes over ownership on the next line
    // without changing the address.
    pipe = std::make_unique<TransformPipeImpl>(id, data.get());
    pipe_data[id] = std::move(data);
    pipe_passes.push_back(std::make_shared<PipeFilterPass>(device, *pipe));
    backend_logger()->info("Pipe Filter Render {} Add", id);
    return {id, std::ref(*pipe)};
}

// Passes are in creation order, so the oldest pipe wins: with pipes 1 and 2 both on screen 5, pass
// 1 is returned, and pass 2 takes its place once pipe 1 is erased. Null means that no pipe shows
// on the screen.
std::shared_ptr<PipeFilterPass> RenderSystemImpl::find_pipe_pass(std::uint32_t screen_id) const {
    for (const auto& pass : pipe_passes)
        if (pass->pipe().screen_id() == screen_id) return pass;
    backend_logger()->debug("No Pipe For Screen {}", screen_id);
    return nullptr;
}

// Member order matters here. The shared resources come first because the core and the pickup
// system are built from them, and the core comes before the services that refer to it; destruction
// runs the other way, so no service outlives the core.
struct RenderSystem::Impl {
    Impl(Device& device, const StartConfig& config)
        : resources(std::make_shared<PipelineResources>(device, load_shader_resources(device))),
          core(device, resources, config),
          pickup(std::make_unique<PickupSystem>(device, resources)),
          cameras(core),
          lights(core),
          screens(core),
          pipes(core),
          players(make_texture_allocator(device), core.players, core.step_failures) {}

    std::shared_ptr<PipelineResources> resources;
    RenderSystemImpl core;
    std::unique_ptr<PickupSystem> pickup;
    CamService cameras;
    LightService lights;
    ScreenService screens;
    TransformService pipes;
    Player2Service players;
    PickRequest pick;

    // Pending alone is not enough: a request waiting in another state gets no meshes, and the
    // frame is described to the command lists only.
    bool pick_armed() const { return pick.pending && pick.state == PickRequest::Armed; }
};

RenderSystem::RenderSystem(Device& device, const StartConfig& config) : impl_(std::make_unique<Impl>(device, config)) {}

// Defined here, where Impl is complete, because the unique_ptr needs the full type to destroy it.
RenderSystem::~RenderSystem() = default;

IObjService<Camera>& RenderSystem::camera_service() { return impl_->cameras; }
IObjService<Light>& RenderSystem::light_service() { return impl_->lights; }
screen_::IScreenService& RenderSystem::screen_service() { return impl_->screens; }
IObjService<TransformPipe>& RenderSystem::transform_service() { return impl_->pipes; }
IObjService<IVideoPlayer2>& RenderSystem::player2_service() { return impl_->players; }

EnvBox& RenderSystem::create_env_box(const std::shared_ptr<ITextureWrapper>& texture) {
    // Checked before the box is touched. A null texture is refused as well and reported with id 0.
    if (!texture || !texture->is_cube_map()) {
        const std::string message =
            fmt::format("Env Box Create Texture {} Target not Cube Map", texture ? texture->id() : 0u);
        backend_logger()->error(message);
        throw std::invalid_argument(message);
    }
    auto& box = impl_->core.env_box;
    // The box is created once and then changed in place, so a reference from an earlier call sees
    // the new texture.
    if (!box) box.emplace();
    box->texture = texture;
    box->tag = 1;
    backend_logger()->info("Env Box with Texture {} Add", box->tag);
    return *box;
}

void RenderSystem::clear_env_box() {
    if (impl_->core.env_box) impl_->core.env_box->texture.reset();
}

const std::optional<EnvBox>& RenderSystem::env_box() const { return impl_->core.env_box; }

void RenderSystem::set_material(const Material& material) { impl_->core.command_lists.set_material(material); }
// The command lists get every mesh; the pickup system gets it only in a frame described while a
// pick is armed. The instances and skeletons that follow obey the same test, so both sides see the
// same sequence.
void RenderSystem::add_mesh(const MeshWrapper& mesh, std::optional<std::uint32_t> pick_owner) {
    impl_->core.command_lists.add_mesh(mesh);
    if (impl_->pick_armed()) impl_->pickup->add_mesh(mesh, pick_owner);
}
void RenderSystem::add_instance(const Instance& instance) {
    impl_->core.command_lists.add_instance(instance);
    if (impl_->pick_armed()) impl_->pickup->add_instance(instance);
}
void RenderSystem::set_skeleton(std::int32_t mesh_id) {
    impl_->core.command_lists.set_skeleton(mesh_id);
    // The pickup system is told only that a skeleton was set, not for which mesh.
    if (impl_->pick_armed()) impl_->pickup->set_skeleton();
}
const MaterialCommandLists& RenderSystem::command_lists() const { return impl_->core.command_lists; }

void RenderSystem::pick_at(const Camera& camera, const utils::ImgSize& size, const std::pair<float, float>& point,
                           PickCallback callback) {
    store_pick_request(impl_->pick, camera, size, point, std::move(callback));
}

const PickRequest& RenderSystem::pick_request() const { return impl_->pick; }
PickupSystem& RenderSystem::pickup_system() { return *impl_->pickup; }

void RenderSystem::render() {
    // A failing frame step must not leave this frame's commands behind for the next one.
    struct ClearLists {
        MaterialCommandLists& lists;
        // Runs after submit_render has merged the lists, or while an exception unwinds.
        ~ClearLists() { lists.clear(); }
    } clear_lists{impl_->core.command_lists};
    // Comes before the submission, so the pick works on the meshes collected for the frame just
    // described and its result can decide how that frame is submitted.
    run_step(impl_->core.step_failures, "Pick", 0, [&] {
        try {
            advance_pick(impl_->pick, *impl_->pickup);
        } catch (...) {
            // A failed pick is dropped; the editor asks again on the next click.
            drop_pick_request(impl_->pick, *impl_->pickup);
            throw;
        }
    });
    // Read after the step above, so it reflects what the pick has become. A request still pending
    // makes submit_render draw even if the commands equal the last frame's.
    impl_->core.submit_render(impl_->pick.pending);
}

std::uint64_t RenderSystem::ticks_drawn() const { return impl_->core.frame_rest.ticks_drawn(); }
std::uint64_t RenderSystem::ticks_rested() const { return impl_->core.frame_rest.ticks_rested(); }

// The caller gets a share in the list, so it stays usable after the next frame replaces
// `last_frame`.
std::shared_ptr<const CommandList> RenderSystem::last_frame_commands() const { return impl_->core.last_frame; }

PipelineResources& RenderSystem::pipeline_resources() { return *impl_->resources; }
RenderSystemImpl& RenderSystem::core() { return impl_->core; }
const RenderSystem::StartConfig& RenderSystem::start_config() const { return impl_->core.config; }

}  // namespace velmar::backend
