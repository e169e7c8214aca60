#pragma once
// Frame buffering of a camera's passes: each pass is recorded (on the calling thread or on the
// camera's own worker pool) and kept until the frame that reads it collects it, one, two or three
// frames later.
#include "backend/graph/render_pass.hpp"
#include "utils/settings/engine_config.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace velmar::backend {

class IRenderPassSystem;
struct GraphicsPipeline;

namespace frame_renderer {

// The engine setting's three values: asynchronous recording, thread count, buffering mode.
struct FBStyle {
    utils::FrameBufferStyle fb_style = utils::FrameBufferStyle::Triple;
    bool async_scheduling = true;
    std::optional<std::uint32_t> max_threads;
};

// Records one pass, then submits it and waits for it; one record and one submit_wait in turn.
class IPassRecorder {
public:
    virtual ~IPassRecorder() = default;
    // Submits the recorded pass, waits for it and returns its target. A recording that failed
    // rethrows its exception here. std::runtime_error "Wrong Waiting State during Submit Wait"
    // before record.
    virtual IRenderPass::Target submit_wait() = 0;
    // std::runtime_error "Record Called When Not in Waiting State" when a pass is pending.
    virtual void record(std::string_view name, const RecordFunction& draw,
                        const std::shared_ptr<GraphicsPipeline>& pipeline, const IRenderPass::Target& target,
                        const IPassBuilder::WriteFlags& flags) = 0;
};

class IFrameBuffer {
public:
    // Pending passes are submitted and finished first.
    virtual ~IFrameBuffer() = default;
    // True when the set that collect reads holds a complete earlier frame.
    virtual bool ready() = 0;
    // Moves to the next frame's recorder set.
    virtual void advance() = 0;
    // Submits and waits for every pending pass of the current set, in record order. Returns the
    // frame's output when one was named (a failed pass is then logged, once per step and
    // interval, and the frame shows its output all the same); otherwise the target of the last
    // pass (empty with nothing pending), the first failure rethrown after all were submitted.
    virtual IRenderPass::Target collect() = 0;
    virtual void record(std::string_view name, const RecordFunction& draw,
                        const std::shared_ptr<GraphicsPipeline>& pipeline, const IRenderPass::Target& target,
                        const IPassBuilder::WriteFlags& flags) = 0;
    // Names what the frame being recorded shows, whichever pass comes last (a shadow pass writes
    // a target of its own).
    virtual void set_frame_output(const IRenderPass::Target& output) { (void)output; }
};

// Single buffer for synchronous recording; triple for mode 0, double for every other mode with
// asynchronous recording.
std::unique_ptr<IFrameBuffer> create_frame_buffer(const FBStyle& style, std::shared_ptr<IRenderPassSystem> passes);

// The default worker count for `hardware` threads: 3 from six on, 2 for four or five, else 1.
std::uint32_t choose_recorder_threads(unsigned hardware);
// The same for std::thread::hardware_concurrency().
std::uint32_t choose_recorder_threads();
// The pool size: a configured 0 counts as absent; otherwise max(1, min(configured, hardware)).
std::uint32_t recorder_thread_count(std::optional<std::uint32_t> configured, unsigned hardware);

}  // namespace frame_renderer
}  // namespace velmar::backend
