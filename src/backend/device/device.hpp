#pragma once
// The render device: adapter choice, the GPU device with its immediate context, and the resource
// managers that live inside it.
#include "backend/core/dev_group.hpp"
#include "backend/device/binder_placeholders.hpp"
#include "backend/resources/mesh_manager.hpp"
#include "backend/resources/pipeline_manager.hpp"
#include "backend/resources/sampler_manager.hpp"
#include "backend/resources/shader_manager.hpp"
#include "backend/resources/sub_image_reader.hpp"
#include "backend/resources/texture_manager.hpp"
#include "platform/gpu/d3d11.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::backend {

template <int Kind>
class IDeviceContext;
class ISurfaceContext;
class ISwapChain;
class IRenderPassSystem;
class RenderGraph;

struct ApiInfo {
    std::int32_t version = 0;
    std::string name;
};

class Device {
public:
    virtual ~Device() = default;
    virtual bool first_capability() = 0;
    virtual std::shared_ptr<IDeviceContext<0>> create_immediate_context() = 0;
    virtual std::shared_ptr<IDeviceContext<1>> create_deferred_context() = 0;
    virtual std::shared_ptr<IDeviceContext<1>> create_flagged_deferred_context() = 0;
    virtual std::shared_ptr<RenderGraph> create_render_graph() = 0;
    virtual std::shared_ptr<IRenderPassSystem> create_pass_system() = 0;
    virtual bool second_capability() = 0;
    virtual ApiInfo api_info() = 0;
    // An empty pointer (and a logged error) for a surface of another implementation.
    virtual std::shared_ptr<ISwapChain> create_swap_chain(ISurfaceContext* surface) = 0;
    virtual std::shared_ptr<void> first_reserved_factory() = 0;
    virtual std::shared_ptr<void> second_reserved_factory() = 0;
};

// One enumerated adapter while the device chooses.
struct AdapterCandidate {
    bool preferred = false;
    std::uint64_t dedicated_video_memory = 0;
    std::uint32_t index = 0;
    std::wstring description;
};

// Preferred adapters ("NVIDIA…", "AMD…") first, the one with the most dedicated memory leading;
// the rest keep their enumeration order. Stable.
void sort_adapter_candidates(std::vector<AdapterCandidate>& candidates);
bool is_preferred_adapter(const std::wstring& description);

class SemaphoreWrap {
public:
    class Impl {
    public:
        virtual ~Impl() = default;
        virtual void increment() = 0;
        virtual void decrement() = 0;
    };

    // Counts only: no waiting, no locking. Atomic: recording threads raise it, the submitting
    // thread lowers it.
    class EmptyImpl : public Impl {
    public:
        void increment() override { count.fetch_add(1); }
        void decrement() override { count.fetch_sub(1); }
        std::atomic<int> count{0};
    };
};

// Members are built in declaration order and destroyed in reverse. The contexts and graphs it
// hands out are built above it, by DeviceImpl (graph/device_factory.hpp).
class DeviceDX11 : public Device {
public:
    // Chooses the adapter and creates the device; throws excpt::ResourceAllocationError or
    // excpt::InvalidConfigError after logging, and leaves nothing half-built.
    DeviceDX11();
    ~DeviceDX11() override;

    DeviceDX11(const DeviceDX11&) = delete;
    DeviceDX11& operator=(const DeviceDX11&) = delete;

    bool first_capability() override { return true; }
    bool second_capability() override { return true; }
    ApiInfo api_info() override { return {11, "Direct X"}; }
    std::shared_ptr<ISwapChain> create_swap_chain(ISurfaceContext* surface) override;
    std::shared_ptr<void> first_reserved_factory() override { return {}; }
    std::shared_ptr<void> second_reserved_factory() override { return {}; }

    // For a device being torn down: the draws, clears and presents still queued on the GPU are
    // skipped (nobody will see them), while copies and read-backs still run.
    void drop_queued_drawing();

    gpu::ComPtr<gpu::IDXGIFactory> factory;
    gpu::ComPtr<gpu::IDXGIAdapter> adapter;
    DevGroup group;
    MeshManager meshes;
    TextureManager textures;
    SamplerManager samplers;
    ShaderManager shaders;
    PipelineManager pipelines;
    // Gone before the texture and sampler managers it was made in.
    BinderPlaceholders placeholders;
    std::unique_ptr<SemaphoreWrap::Impl> semaphore;
    // Used under group.mutex.
    SubImageReader sub_images;
};

}  // namespace velmar::backend
