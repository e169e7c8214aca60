/*
 * Takes one recorded pass from begin through end to a single submission, with the recorded work
 * and its queued jobs held in a DeferredJobs. Submitting drains the before queue, executes the
 * command list on the immediate context and drains the after queue, where the futures of reads and
 * copies are fulfilled. The begun, ended and submitted flags are never set back, so a context
 * object serves one recording. The device's semaphore is raised in begin and lowered once in
 * release, which both the submission's guard and the destructor call.
 */
#include "backend/contexts/deferred_context.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/wrappers/descriptor_set.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/core/result_check.hpp"
#include "backend/resources/texture_jobs.hpp"
#include "backend/resources/texture_transfers.hpp"

#include <chrono>
#include <mutex>
#include <string>
#include <utility>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

template <class Error = excpt::InvalidConfigError>
[[noreturn]] void fail(const char* message) {
    log_backend_error(message);
    throw Error(message);
}

ComPtr<ID3D11DeviceContext> make_deferred(DeviceDX11& device) {
    ComPtr<ID3D11DeviceContext> context;
    check_hr_message(device.group.device->CreateDeferredContext(0, context.put()), "Deferred Context Creation Error");
    return context;
}

// Runs the queue front to back; a throwing job stays at the front.
void drain(std::vector<std::function<void()>>& queue) {
    for (std::size_t done = 0; done < queue.size(); ++done) {
        // The job is moved out before it runs, so a job that appends to this queue cannot pull its
        // own storage away. size() is read again each turn, so appended jobs run in the same
        // drain.
        auto job = std::move(queue[done]);
        try {
            job();
        } catch (...) {
            // With jobs A, B, C and B throwing, done is 1: B goes back to its slot and A is
            // erased, which leaves B, C.
            queue[done] = std::move(job);
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(done));
            throw;
        }
    }
    queue.clear();
}

}  // namespace

// ---- the recording ---------------------------------------------------------------------------

DeferredJobs::DeferredJobs(DeviceDX11& dev)
    : device(dev), context(make_deferred(dev)), bind_state(dev, provider, context, tank) {}

std::chrono::nanoseconds DeferredJobs::run() {
    // A job that throws here ends the run before the command list has executed, so the swaps it
    // depends on are never half applied under it.
    drain(before);
    std::chrono::nanoseconds executing{};
    {
        std::lock_guard lock(device.group.mutex);
        // The clock starts once the mutex is held, so waiting for it is not counted. What is
        // measured is the time of the call on this thread, not the GPU's work.
        const auto start = std::chrono::steady_clock::now();
        // FALSE means the immediate context's earlier state is not restored: it is back at
        // defaults afterwards, and later users must set what they need.
        device.group.immediate->ExecuteCommandList(commands.get(), FALSE);
        executing = std::chrono::steady_clock::now() - start;
    }
    // Outside the lock, because the read-back jobs take the same mutex themselves.
    drain(after);
    return executing;
}

// The sets are unlocked with the context pointer they were locked with, so this must run while the
// recording still exists. The emptied list makes a second call do nothing.
void DeferredJobs::unlock_sets() noexcept {
    for (DescriptorImpl* set : locked_sets) {
        try {
            set->unlock(context.get());
        } catch (const std::exception&) {
            // Already logged by the set; the others are still released.
        }
    }
    locked_sets.clear();
}

std::future<ImageList> DeferredJobs::read_image_view(const ImageView& view) {
    const std::uint32_t id = texture_of(view)->id;
    device.textures.resource(id);  // std::out_of_range for an unknown id, before anything is made
    // Shared, because the read is recorded now and finished by the queued job later. The promise
    // is shared too: std::function needs a copyable callable.
    auto read = std::make_shared<AsyncTextureRead>(&before, &tank, device.group, device.textures, id, view.level);
    read->prepare();
    read->run(context.get());
    auto promise = std::make_shared<std::promise<ImageList>>();
    auto future = promise->get_future();
    after.emplace_back([read, promise] {
        std::vector<utils::Image> images;
        try {
            // Takes the device mutex to map the stage and releases it before the promise is kept.
            images = read->read_back();
        } catch (...) {
            // The error goes two ways: to the holder of the future, and by the rethrow to the
            // caller of submit.
            promise->set_exception(std::current_exception());
            throw;
        }
        ImageList list;
        list.reserve(images.size());
        for (auto& image : images) list.push_back(std::make_unique<utils::Image>(std::move(image)));
        promise->set_value(std::move(list));
    });
    return future;
}

std::future<bool> DeferredJobs::copy_image_view(const ImageView& source, const ImageView& target) {
    auto src = device.textures.resource(texture_of(source)->id);
    auto dst = device.textures.resource(texture_of(target)->id);
    // The null box copies the whole source level to the target level's origin.
    tex_utils::copy_texture_region(context.get(), dst.get(), target.level, 0, 0, 0, src.get(), source.level, nullptr);
    // The command list refers to both; keep them alive until the recording goes.
    tank.add_texture(std::move(src));
    tank.add_texture(std::move(dst));
    auto promise = std::make_shared<std::promise<bool>>();
    auto future = promise->get_future();
    // The value is true whenever the job runs; a recording that never gets this far shows as a
    // broken promise, not as false. It tells that the copy was handed to the immediate context,
    // not that the GPU has finished.
    after.emplace_back([promise] { promise->set_value(true); });
    return future;
}

// ---- the context -----------------------------------------------------------------------------

DeferredContextImpl::DeferredContextImpl(DeviceDX11& device, bool flag) : device_(&device), flag_(flag) {}

DeferredContextImpl::~DeferredContextImpl() {
    release();
    // Queued jobs are destroyed unrun with the recording: their promises break.
    jobs_.reset();
}

void DeferredContextImpl::release() noexcept {
    // Without begin the semaphore was not raised, so there is nothing to lower. The flag makes the
    // destructor's call harmless after a submission.
    if (!begun_ || released_) return;
    released_ = true;
    if (jobs_) jobs_->unlock_sets();
    device_->semaphore->decrement();
}

DeferredJobs& DeferredContextImpl::recording(bool after_end) const {
    // jobs_ can be null on a begun context: begin sets the flag first, and making the recording
    // may throw.
    if (!begun_ || !jobs_) fail("Def Context Not Begun");
    if (ended_ && !after_end) fail("Def Context Already Ended");
    return *jobs_;
}

void DeferredContextImpl::begin() {
    if (begun_) fail("Def Context Begin Already Called");
    begun_ = true;
    state_ = Recording;
    // Raised before the recording is made, so that if that throws, release in the destructor still
    // finds begun_ set and lowers the semaphore.
    device_->semaphore->increment();
    jobs_.reset();
    jobs_ = std::make_shared<DeferredJobs>(*device_);
}

void DeferredContextImpl::end() {
    if (ended_) fail("Def Context End Check");
    if (!begun_) fail("Def Context End Check 2");
    // Set before the list is finished, so a failed end cannot be repeated; submit then refuses
    // because commands is still null.
    ended_ = true;
    ComPtr<ID3D11CommandList> list;
    if (!jobs_ || jobs_->context->FinishCommandList(FALSE, list.put()) != 0 || !list)
        fail<excpt::ResourceAllocationError>("Cmd List not created");
    jobs_->commands = std::move(list);
    state_ = Ended;
}

std::chrono::nanoseconds DeferredContextImpl::run_recording() {
    // Whether the run finishes or throws, the sets are unlocked and the semaphore lowered once.
    struct Guard {
        DeferredContextImpl* self;
        ~Guard() { self->release(); }
    } guard{this};
    return jobs_->run();
}

std::future<void> DeferredContextImpl::submit(bool log_time) {
    if (submitted_) fail("Def Context Submit Check 1");
    if (!begun_) fail("Def Context Submit Check 2");
    if (!jobs_ || !jobs_->commands) fail("Def Context Submit Without Command List");
    // Set before the run, so a submission that throws cannot be tried again.
    submitted_ = true;
    auto promise = std::make_shared<std::promise<void>>();
    auto future = promise->get_future();
    const auto start = std::chrono::steady_clock::now();
    const auto executing = run_recording();
    const auto finish = std::chrono::steady_clock::now();
    if (log_time) {
        const auto us = [](std::chrono::nanoseconds ns) { return static_cast<float>(ns.count()) / 1000.0f; };
        // The whole run (jobs, execution, semaphore), then the command list's execution alone.
        device_logger()->debug("Def_Context_Execute_Time {} us {} us",
                               us(std::chrono::duration_cast<std::chrono::nanoseconds>(finish - start)),
                               us(executing));
    }
    // The run was synchronous, so the future is ready on return. Errors of the run leave by
    // exception from submit itself, not through the future.
    promise->set_value();
    return future;
}

void DeferredContextImpl::submit_then(const std::function<void()>& done) {
    if (submitted_) fail("Def Context Submit Callback Check 1");
    if (!begun_) fail("Def Context Submit Callback Check 2");
    if (!jobs_ || !jobs_->commands) fail("Def Context Submit Without Command List");
    submitted_ = true;
    run_recording();
    // Called after the guard has unlocked the sets and lowered the semaphore, and not at all if
    // the run throws. An empty function throws std::bad_function_call here.
    done();
}

void DeferredContextImpl::set_pipeline_provider(const PipelineProvider& provider) { recording().provider = provider; }

std::future<ImageList> DeferredContextImpl::read_image_view(const ImageView& view) {
    return recording().read_image_view(view);
}

std::future<bool> DeferredContextImpl::copy_image_view(const ImageView& source, const ImageView& target) {
    return recording().copy_image_view(source, target);
}

ComPtr<ID3D11DeviceContext> DeferredContextImpl::deferred_context() const { return recording(true).context; }

ResourceTank& DeferredContextImpl::tank() { return recording(true).tank; }

// Jobs run in the order they were added, and must be added before end even though they run at
// submission.
void DeferredContextImpl::enqueue_before(std::function<void()> job) { recording().before.push_back(std::move(job)); }

void DeferredContextImpl::enqueue_after(std::function<void()> job) { recording().after.push_back(std::move(job)); }

std::size_t DeferredContextImpl::locked_set_count() const { return jobs_ ? jobs_->locked_sets.size() : 0; }

}  // namespace velmar::backend
