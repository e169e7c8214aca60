#pragma once
// The two pass recorders behind the frame buffers: on the calling thread, or posted to a worker
// pool and handed back through a promise.
#include "backend/passes/frame_buffer.hpp"

#include <functional>
#include <future>
#include <memory>

namespace velmar::backend::frame_renderer {

class SyncRecorder final : public IPassRecorder {
public:
    explicit SyncRecorder(std::shared_ptr<IRenderPassSystem> passes) : pass_system_(std::move(passes)) {}

    IRenderPass::Target submit_wait() override;
    void record(std::string_view name, const RecordFunction& draw, const std::shared_ptr<GraphicsPipeline>& pipeline,
                const IRenderPass::Target& target, const IPassBuilder::WriteFlags& flags) override;

private:
    std::shared_ptr<IRenderPassSystem> pass_system_;
    std::shared_ptr<IRenderPass> pass_;
    bool waiting_ = true;
};

class AsyncRecorder final : public IPassRecorder {
public:
    class IExecutor {
    public:
        virtual ~IExecutor() = default;
        // Runs the job later on a worker thread.
        virtual void post(std::function<void()> job) = 0;
    };

    AsyncRecorder(std::shared_ptr<IRenderPassSystem> passes, std::shared_ptr<IExecutor> executor)
        : pass_system_(std::move(passes)), executor_(std::move(executor)) {}

    IRenderPass::Target submit_wait() override;
    void record(std::string_view name, const RecordFunction& draw, const std::shared_ptr<GraphicsPipeline>& pipeline,
                const IRenderPass::Target& target, const IPassBuilder::WriteFlags& flags) override;

private:
    std::shared_ptr<IRenderPassSystem> pass_system_;
    std::shared_ptr<IExecutor> executor_;
    bool waiting_ = true;
    std::future<std::shared_ptr<IRenderPass>> result_;
};

// A Boost.Asio thread pool of `threads` threads (at least one), joined when the last owner lets go.
std::shared_ptr<AsyncRecorder::IExecutor> make_pool_executor(std::uint32_t threads);

}  // namespace velmar::backend::frame_renderer
