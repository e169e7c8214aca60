#pragma once
// A pipe filter that hands every rendered frame, read back one frame late, to a video sink.
#include "backend/passes/gpu_to_cpu.hpp"
#include "backend/system/video_sink_filter.hpp"
#include "media/core/frame_pools.hpp"
#include "media/streamers/media_streamer.hpp"

#include <memory>

namespace velmar::backend {

// Moves read-back images into pooled frames for a consumer. The read of a frame is started when
// it is drawn and collected at the next frame, so the render thread never waits for the frame it
// has just drawn.
struct FrameHandoff {
    media::IVideoSink* consumer = nullptr;  // not owned
    utils::ImgSize size{};
    tex_utils::TextureCopyPass::Fit fit = tex_utils::TextureCopyPass::Fit::stretch;
    media::VideoFramePool pool;
    std::unique_ptr<tex_utils::GpuToCpu> transfer;

    // Pushes the image of an earlier frame (if one is ready) and schedules `texture`.
    void run(const std::shared_ptr<Texture>& texture, IFilterCommon& common);
    // Drops the read in flight and frees the pooled images and the read-back's textures; the next
    // run makes them again.
    void release();
};

class VideoWriteSink : public IVideoSinkFilter {
public:
    VideoWriteSink(media::IVideoSink* consumer, const utils::ImgSize& size,
                   tex_utils::TextureCopyPass::Fit fit = tex_utils::TextureCopyPass::Fit::stretch);

    // Needs the context the pipe gives; before that, frames are let through and not recorded.
    void write_texture(const std::shared_ptr<Texture>& texture) override;

protected:
    FrameHandoff handoff_;
};

}  // namespace velmar::backend
