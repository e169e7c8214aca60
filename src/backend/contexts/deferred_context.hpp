#pragma once
// The single-use deferred device context: begin, record one pass, end into a
// command list, submit once. Submission runs the recording's queued jobs around the execution of
// the command list, which alone holds the device group's mutex: texture reallocations before,
// read-backs and copy completions after. Descriptor sets bound on the context stay locked to it
// until its submission has run (or until it is destroyed unsubmitted).
#include "backend/core/device_context.hpp"
#include "backend/contexts/mesh_drawer.hpp"
#include "backend/core/resource_tank.hpp"
#include "platform/gpu/d3d11.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <vector>

namespace velmar::backend {

class DeviceDX11;
class DescriptorImpl;

// The recording: everything a begun context collects until it is submitted.
class DeferredJobs {
public:
    // "Deferred Context Creation Error" through check_hr_message when the device refuses.
    explicit DeferredJobs(DeviceDX11& device);
    DeferredJobs(const DeferredJobs&) = delete;
    DeferredJobs& operator=(const DeferredJobs&) = delete;

    DeviceDX11& device;
    gpu::ComPtr<gpu::ID3D11DeviceContext> context;  // the Direct3D deferred context
    std::vector<std::function<void()>> before;      // run before the command list executes
    gpu::ComPtr<gpu::ID3D11CommandList> commands;   // set by end
    std::vector<std::function<void()>> after;       // run after it, without the device mutex
    ResourceTank tank;
    PipelineProvider provider;
    MeshBindState bind_state;
    struct ByAddress {
        bool operator()(const DescriptorImpl* a, const DescriptorImpl* b) const {
            return std::less<const DescriptorImpl*>()(a, b);
        }
    };
    std::set<DescriptorImpl*, ByAddress> locked_sets;  // not owned

    // Before-queue, the command list under the device mutex, after-queue. Unlocking the sets is
    // the caller's business (DeferredContextImpl does it in a scope guard, also on failure).
    // Returns how long the command list's execution took.
    std::chrono::nanoseconds run();
    // Unlocks every listed set for this recording's context and empties the list; errors of
    // single sets are logged and skipped.
    void unlock_sets() noexcept;

    std::future<ImageList> read_image_view(const ImageView& view);
    std::future<bool> copy_image_view(const ImageView& source, const ImageView& target);
};

class DeferredContextImpl final : public IDeviceContext<1> {
public:
    static constexpr int Ready = 3;
    static constexpr int Recording = 0;
    static constexpr int Ended = 2;

    DeferredContextImpl(DeviceDX11& device, bool flag);
    // Destroys queued jobs unrun (their futures report broken_promise). A begun recording that
    // was never submitted, or whose submission threw, has its descriptor sets unlocked and the
    // device's semaphore lowered here at the latest.
    ~DeferredContextImpl() override;
    DeferredContextImpl(const DeferredContextImpl&) = delete;
    DeferredContextImpl& operator=(const DeferredContextImpl&) = delete;

    // internal::DeferredCtx. Failed checks log on "backend" and throw excpt::InvalidConfigError
    // ("Def Context Begin Already Called", "Def Context End Check", "Def Context End Check 2",
    // "Def Context Submit Check 1/2", "Def Context Submit Callback Check 1/2", and
    // "Def Context Submit Without Command List" for a recording that was never ended).
    int state() override { return state_; }
    void begin() override;
    void end() override;
    std::future<void> submit() override { return submit(false); }
    void submit_then(const std::function<void()>& done) override;

    // With `log_time`, "Def_Context_Execute_Time {} us {} us" at debug level on the device logger:
    // the whole run, then the command list's execution alone, in microseconds.
    std::future<void> submit(bool log_time);
    void set_pipeline_provider(const PipelineProvider& provider);

    // IDeviceContext<1>. Every command needs a begun, not yet ended context:
    // excpt::InvalidConfigError "Def Context Not Begun" / "Def Context Already Ended" otherwise.
    std::future<ImageList> read_image_view(const ImageView& view) override;
    std::future<ImageList> read_sub_image_view(const ImageView& view, const SubImageOffset& offset,
                                               const std::uint32_t& width, const std::uint32_t& height,
                                               const std::uint32_t& depth) override;
    void update_texture(const std::shared_ptr<Texture>& texture, const CubeFaces& faces) override;
    void update_texture(const std::shared_ptr<Texture>& texture, const utils::Image& image) override;
    void update_texture(const std::shared_ptr<Texture>& texture, CubeFaces&& faces) override;
    void update_texture(const std::shared_ptr<Texture>& texture, utils::Image&& image) override;
    std::future<bool> copy_image_view(const ImageView& source, const ImageView& target) override;
    void reserved_7() override {}
    void reserved_8() override {}
    void reserved_9() override {}
    void set_uniform(const std::string& key, std::any value, std::int32_t a, std::int32_t b, bool c) override;
    void reserved_11() override {}
    void active_texture() override;
    void bind_sampler() override;
    void bind_descriptor_set(int base_slot, const std::shared_ptr<IDescriptorSet>& set) override;
    void draw_mesh_range(const std::uint32_t& mesh, std::uint32_t first_index, std::uint32_t index_count) override;
    void draw_mesh(const std::uint32_t& mesh) override;
    void set_scissor(const ScissorRect& rect) override;
    void run_custom_task() override {}
    void write_vertex_data(const std::uint32_t& mesh, std::any data, const int& component_type,
                           std::size_t component_size, std::size_t element_size, const int& attribute) override;
    void write_index_data(const std::uint32_t& mesh, std::any data, std::size_t component_size,
                          std::size_t element_size) override;
    void read_vertex_data(const std::uint32_t& mesh, std::any data, const int& component_type,
                          std::size_t component_size, std::size_t element_size, const int& attribute) override;
    void read_index_data(const std::uint32_t& mesh, std::any data, std::size_t component_size,
                         std::size_t element_size) override;

    // The render system's names for the two stream updates: the same as
    // write_vertex_data / write_index_data.
    void update_mesh_stream(std::uint32_t mesh, std::any&& data, std::int32_t kind, std::uint64_t scalar_size,
                            std::uint64_t element_size, std::int32_t attribute);
    void update_mesh_index(std::uint32_t mesh, std::any&& data, std::uint64_t scalar_size, std::uint64_t element_size);

    // For the passes: the recording's Direct3D deferred context (target binding, copies) and its
    // tank (both need a begun context), and its queues (a begun, not yet ended one);
    // excpt::InvalidConfigError otherwise.
    gpu::ComPtr<gpu::ID3D11DeviceContext> deferred_context() const;
    ResourceTank& tank();
    void enqueue_before(std::function<void()> job);
    void enqueue_after(std::function<void()> job);

    bool flag() const { return flag_; }
    bool begun() const { return begun_; }
    bool ended() const { return ended_; }
    bool submitted() const { return submitted_; }
    DeviceDX11& device() const { return *device_; }
    // Sets locked for this recording (0 before begin and after submission).
    std::size_t locked_set_count() const;

private:
    // The open recording; excpt::InvalidConfigError "Def Context Not Begun", or
    // "Def Context Already Ended" unless `after_end`.
    DeferredJobs& recording(bool after_end = false) const;
    std::chrono::nanoseconds run_recording();
    void release() noexcept;

    DeviceDX11* device_;
    int state_ = Ready;
    std::shared_ptr<DeferredJobs> jobs_;
    bool begun_ = false;
    bool ended_ = false;
    bool submitted_ = false;
    bool flag_ = false;
    bool released_ = false;  // semaphore lowered and sets unlocked
};

}  // namespace velmar::backend
