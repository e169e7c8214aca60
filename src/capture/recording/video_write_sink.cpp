#include "capture/recording/video_write_sink.hpp"

namespace velmar::backend {

void FrameHandoff::run(const std::shared_ptr<Texture>& texture, IFilterCommon& common) {
    if (!transfer) transfer = std::make_unique<tex_utils::GpuToCpu>(common.device());
    ImageList images = transfer->take_ready();
    if (!images.empty() && images.front()) {
        utils::Image& image = *images.front();
        media::VideoFrame frame;
        frame.payload = pool.get_frame(image.meta);
        // The read-back bytes become the frame's: no copy of the pixels.
        *frame.payload = std::move(image);
        frame.meta.format = frame.payload->meta.format;
        frame.meta.timestamp = 0;
        consumer->write_frame(std::move(frame));
    }
    transfer->schedule_transfer(texture, size, 0, fit);
}

void FrameHandoff::release() {
    if (!transfer) return;
    transfer.reset();
    pool.release();
}

VideoWriteSink::VideoWriteSink(media::IVideoSink* consumer, const utils::ImgSize& size,
                               tex_utils::TextureCopyPass::Fit fit) {
    handoff_.consumer = consumer;
    handoff_.size = size;
    handoff_.fit = fit;
}

void VideoWriteSink::write_texture(const std::shared_ptr<Texture>& texture) {
    if (IFilterCommon* common = filter_context()) handoff_.run(texture, *common);
}

}  // namespace velmar::backend
