/*
 * Queues recorded passes and later submits them, handing back the target that holds the frame. The
 * single buffer keeps one set of pending passes; the double and triple buffers rotate through two
 * or three such sets on advance, so a set is collected when its turn comes round again. For that,
 * a caller collects the current set before recording new passes into it. create_frame_buffer picks
 * the buffer and whether its recorders work synchronously or on a thread pool, and all sets of one
 * buffer share a failure log.
 */
#include "backend/passes/frame_buffer.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/passes/pass_recorders.hpp"
#include "backend/graph/render_pass_system.hpp"
#include "backend/passes/step_failures.hpp"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velmar::backend::frame_renderer {

namespace {

using RecorderFactory = std::function<std::unique_ptr<IPassRecorder>()>;

// The single buffer: every pass gets a fresh recorder, kept until collected.
class FrameRecorder final : public IFrameBuffer {
public:
    FrameRecorder(RecorderFactory factory, std::shared_ptr<StepFailureLog> failures)
        : factory_(std::move(factory)), failures_(std::move(failures)) {}
    ~FrameRecorder() override { drain(); }
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    // Turns true with the first recorded pass and stays so, even after a collect has emptied the
    // set.
    bool ready() override { return recorded_; }
    void advance() override {}
    // Submits the pending passes in recording order. With a frame output set, failures are
    // reported under the pass's name and that output is returned. Without one, the target of the
    // last pass that succeeded is returned, or the first failure is rethrown once all were
    // submitted. For three passes where the second fails, the third still runs before the throw.
    // An empty set without an output gives a default target.
    IRenderPass::Target collect() override {
        IRenderPass::Target last;
        std::exception_ptr failure;
        // Taken out of the member, so an output serves one collect only and must be set again for
        // the next frame.
        const std::optional<IRenderPass::Target> output = std::exchange(output_, std::nullopt);
        // Every pending pass is submitted even when an earlier one failed, so nothing stays
        // half-recorded for the next frame.
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            try {
                last = pending_[i]->submit_wait();
            } catch (...) {
                if (output)
                    failures_->report_current(names_[i]);
                else if (!failure)
                    failure = std::current_exception();
            }
        }
        // Emptied before the rethrow, so a failed pass is not submitted again by the next collect
        // or by drain.
        pending_.clear();
        names_.clear();
        if (failure) std::rethrow_exception(failure);
        return output ? *output : last;
    }
    void record(std::string_view name, const RecordFunction& draw, const std::shared_ptr<GraphicsPipeline>& pipeline,
                const IRenderPass::Target& target, const IPassBuilder::WriteFlags& flags) override {
        auto recorder = factory_();
        // A recorder that throws here is not queued, so pending_ and names_ keep matching indices,
        // which collect relies on.
        recorder->record(name, draw, pipeline, target, flags);
        pending_.push_back(std::move(recorder));
        // Copied into a string, since the view's characters may be gone by the time the set is
        // collected.
        names_.emplace_back(name);
        recorded_ = true;
    }
    void set_frame_output(const IRenderPass::Target& output) override { output_ = output; }

    // A collect for destructors: whatever it throws is logged instead, because an exception
    // leaving a noexcept function ends the program.
    void drain() noexcept {
        try {
            collect();
        } catch (const std::exception& e) {
            backend_logger()->error("Pending Pass Failed at Frame Buffer End: {}", e.what());
        } catch (...) {
            backend_logger()->error("Pending Pass Failed at Frame Buffer End");
        }
    }

private:
    RecorderFactory factory_;
    std::shared_ptr<StepFailureLog> failures_;  // shared by the sets of one frame buffer
    std::vector<std::unique_ptr<IPassRecorder>> pending_;
    std::vector<std::string> names_;  // of the pending passes
    std::optional<IRenderPass::Target> output_;
    bool recorded_ = false;
};

// Two sets used in turn. Frame one records into first_, an advance moves to second_ for frame two,
// and the next advance returns to first_, where collect finds frame one. That second advance also
// brings warm_up_ to 0 and makes ready true.
class DoubleFrameBuffer final : public IFrameBuffer {
public:
    DoubleFrameBuffer(const RecorderFactory& factory, const std::shared_ptr<StepFailureLog>& failures)
        : first_(factory, failures), second_(factory, failures) {}
    // Members go in reverse: second, then first, each draining its passes.

    bool ready() override { return warm_up_ == 0; }
    void advance() override {
        // Advances before the first record do not count, so warm-up cannot run out while both sets
        // are still empty.
        if (!recorded_) return;
        warm_up_ = std::max(warm_up_ - 1, 0);
        use_first_ = !use_first_;
    }
    IRenderPass::Target collect() override { return current().collect(); }
    void record(std::string_view name, const RecordFunction& draw, const std::shared_ptr<GraphicsPipeline>& pipeline,
                const IRenderPass::Target& target, const IPassBuilder::WriteFlags& flags) override {
        current().record(name, draw, pipeline, target, flags);
        recorded_ = true;
    }
    // The output stays with the set being recorded and comes back when that same set is collected,
    // not with the other frame.
    void set_frame_output(const IRenderPass::Target& output) override { current().set_frame_output(output); }

private:
    FrameRecorder& current() { return use_first_ ? first_ : second_; }

    FrameRecorder first_;
    FrameRecorder second_;
    bool use_first_ = true;
    int warm_up_ = 2;
    bool recorded_ = false;
};

// Three sets used in turn, r1_, r2_, r3_, so a frame recorded into r1_ is met again after three
// advances, which is also when ready turns true. current_ points into the object itself and stays
// null until the first use selects r1_.
class TripleFrameBuffer final : public IFrameBuffer {
public:
    TripleFrameBuffer(const RecorderFactory& factory, const std::shared_ptr<StepFailureLog>& failures)
        : r1_(factory, failures), r2_(factory, failures), r3_(factory, failures) {}
    ~TripleFrameBuffer() override {
        if (!recorded_) return;
        // Every set is collected before the sets go: the current one first when it was not yet.
        const int first_round = collected_ ? 0 : 1;
        if (!collected_) safe_collect();
        // Visits each set once. If r2_ is current and not yet collected, it goes first, then r3_
        // and r1_. If it was collected, three advances visit r3_, r1_ and r2_, the last for passes
        // recorded after that collect. When each turn collects before recording, this runs from
        // the oldest frame to the newest.
        for (int round = first_round; round < 3; ++round) {
            advance();
            safe_collect();
        }
    }

    bool ready() override { return warm_up_ == 0; }
    void advance() override {
        if (!recorded_) return;
        warm_up_ = std::max(warm_up_ - 1, 0);
        // current_ is not null here: recorded_ is set only by record, which selects a set first.
        if (current_ == &r1_) {
            current_ = &r2_;
            backend_logger()->debug("R1 -> R2");
        } else if (current_ == &r2_) {
            current_ = &r3_;
            backend_logger()->debug("R2 -> R3");
        } else {
            current_ = &r1_;
            backend_logger()->debug("R3 -> R1");
        }
        collected_ = false;
    }
    IRenderPass::Target collect() override {
        if (current_ == nullptr) current_ = &r1_;
        auto target = current_->collect();
        // Not reached when collect throws. The destructor then collects this set again and finds
        // it already emptied.
        collected_ = true;
        return target;
    }
    void record(std::string_view name, const RecordFunction& draw, const std::shared_ptr<GraphicsPipeline>& pipeline,
                const IRenderPass::Target& target, const IPassBuilder::WriteFlags& flags) override {
        if (current_ == nullptr) current_ = &r1_;
        current_->record(name, draw, pipeline, target, flags);
        recorded_ = true;
    }
    void set_frame_output(const IRenderPass::Target& output) override {
        if (current_ == nullptr) current_ = &r1_;
        current_->set_frame_output(output);
    }

private:
    void safe_collect() noexcept {
        current_->drain();
        collected_ = true;
    }

    FrameRecorder r1_;
    FrameRecorder r2_;
    FrameRecorder r3_;
    int warm_up_ = 3;
    bool recorded_ = false;
    FrameRecorder* current_ = nullptr;
    // Starts true although nothing was collected: the destructor then makes three full advances,
    // which end on r1_ and so still reach passes recorded before any advance.
    bool collected_ = true;
};

// The standard library may return 0 when the count is unknown; both callers below turn that into
// at least one thread.
unsigned hardware_threads() { return std::thread::hardware_concurrency(); }

}  // namespace

// 8 hardware threads give 3 recorders, 5 give 2, and 2 or an unknown 0 give 1.
std::uint32_t choose_recorder_threads(unsigned hardware) {
    const std::uint32_t count = hardware >= 6 ? 3 : hardware >= 4 ? 2 : 1;
    backend_logger()->info("Choosing {} for HW Thread {}", count, hardware);
    return count;
}

std::uint32_t choose_recorder_threads() { return choose_recorder_threads(hardware_threads()); }

std::uint32_t recorder_thread_count(std::optional<std::uint32_t> configured, unsigned hardware) {
    // A pool of no threads would never finish a recording: 0 counts as no count at all.
    if (!configured || *configured == 0) return choose_recorder_threads(hardware);
    const std::uint32_t n = *configured;
    backend_logger()->info("Choosing {} for HW Thread", n);
    // Capped by the hardware, then raised to one: 8 configured on 4 threads gives 4, and 3
    // configured with an unknown count of 0 gives 1. The line logged above shows the configured
    // number before this limit.
    return std::max<std::uint32_t>(1, std::min<std::uint32_t>(n, hardware));
}

std::unique_ptr<IFrameBuffer> create_frame_buffer(const FBStyle& style, std::shared_ptr<IRenderPassSystem> passes) {
    auto log = backend_logger();
    auto failures = std::make_shared<StepFailureLog>();
    // Synchronous recording takes the single buffer whatever fb_style and max_threads say; they
    // are read only on the asynchronous path.
    if (!style.async_scheduling) {
        log->info("Sync Recording");
        RecorderFactory factory = [passes] { return std::make_unique<SyncRecorder>(passes); };
        log->info("Scene Single Buffer");
        return std::make_unique<FrameRecorder>(std::move(factory), failures);
    }
    auto executor = make_pool_executor(recorder_thread_count(style.max_threads, hardware_threads()));
    log->info("Async Recording");
    // The factory shares one executor among all recorders of all sets, and its copies keep the
    // executor and the pass system alive as long as the buffer.
    RecorderFactory factory = [passes, executor] { return std::make_unique<AsyncRecorder>(passes, executor); };
    if (style.fb_style == utils::FrameBufferStyle::Triple) {
        log->info("Scene Triple Buffering");
        return std::make_unique<TripleFrameBuffer>(factory, failures);
    }
    // Every asynchronous style other than Triple ends up here.
    log->info("Scene Double Buffering");
    return std::make_unique<DoubleFrameBuffer>(factory, failures);
}

}  // namespace velmar::backend::frame_renderer
