/*
 * Splits a render pass into two calls that must strictly alternate: record builds the pass,
 * submit_wait executes it, waits for it and returns its target. Both recorders keep that order
 * with waiting_, which is true while no pass is held, and throw on a call out of turn.
 * SyncRecorder builds the pass inside record. AsyncRecorder posts the building to an executor and
 * collects the pass through a future, but still executes it on the thread that calls submit_wait.
 */
#include "backend/passes/pass_recorders.hpp"

#include "backend/graph/render_pass_system.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace velmar::backend::frame_renderer {

namespace {

constexpr const char* not_waiting = "Record Called When Not in Waiting State";
constexpr const char* not_recorded = "Wrong Waiting State during Submit Wait";

class AExecutor final : public AsyncRecorder::IExecutor {
public:
    explicit AExecutor(std::uint32_t threads) : pool_(std::make_shared<boost::asio::thread_pool>(threads)) {}
    // Joining lets jobs already posted finish, so their futures still get a pass or an exception.
    ~AExecutor() override { pool_->join(); }

    void post(std::function<void()> job) override { boost::asio::post(*pool_, std::move(job)); }

private:
    std::shared_ptr<boost::asio::thread_pool> pool_;
};

// Everything the worker needs, owned by the job, so the caller's arguments may go at once.
struct RecordJob {
    // Shared because std::function needs a copyable job, and a std::promise can only be moved.
    std::shared_ptr<std::promise<std::shared_ptr<IRenderPass>>> promise;
    std::shared_ptr<IRenderPassSystem> pass_system;
    std::string name;
    RecordFunction draw;
    std::shared_ptr<GraphicsPipeline> pipeline;
    IRenderPass::Target target;
    IPassBuilder::WriteFlags flags;

    void operator()() {
        // A failed recording reaches the render thread through the promise, never ends the worker.
        try {
            promise->set_value(pass_system->create_pass(name, draw, pipeline, target, flags));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    }
};

}  // namespace

IRenderPass::Target SyncRecorder::submit_wait() {
    if (waiting_) throw std::runtime_error(not_recorded);
    waiting_ = true;
    auto pass = std::move(pass_);
    pass->execute();
    pass->wait();
    return pass->target();
}

void SyncRecorder::record(std::string_view name, const RecordFunction& draw,
                          const std::shared_ptr<GraphicsPipeline>& pipeline, const IRenderPass::Target& target,
                          const IPassBuilder::WriteFlags& flags) {
    if (!waiting_) throw std::runtime_error(not_waiting);
    // If creation throws, waiting_ is still true and record may be called again.
    pass_ = pass_system_->create_pass(name, draw, pipeline, target, flags);
    waiting_ = false;
}

IRenderPass::Target AsyncRecorder::submit_wait() {
    if (waiting_) throw std::runtime_error(not_recorded);
    waiting_ = true;
    // Blocks until the worker has finished and rethrows what the recording threw. waiting_ is
    // already true by then, so a failed frame does not stop the next record.
    auto pass = result_.get();
    pass->execute();
    pass->wait();
    return pass->target();
}

void AsyncRecorder::record(std::string_view name, const RecordFunction& draw,
                           const std::shared_ptr<GraphicsPipeline>& pipeline, const IRenderPass::Target& target,
                           const IPassBuilder::WriteFlags& flags) {
    if (!waiting_) throw std::runtime_error(not_waiting);
    auto promise = std::make_shared<std::promise<std::shared_ptr<IRenderPass>>>();
    // The future must be taken before the promise is moved into the job.
    result_ = promise->get_future();
    executor_->post(RecordJob{std::move(promise), pass_system_, std::string(name), draw, pipeline, target, flags});
    waiting_ = false;
}

std::shared_ptr<AsyncRecorder::IExecutor> make_pool_executor(std::uint32_t threads) {
    return std::make_shared<AExecutor>(std::max<std::uint32_t>(threads, 1));
}

}  // namespace velmar::backend::frame_renderer
