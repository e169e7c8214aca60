#pragma once
// Pull-driven decoding: a stream's decoder asks the shared packet reader for packets only when its
// codec needs input; packets of other streams read on the way wait in their own queues.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace velmar::media {

class InputFormatStream;
class StreamDecoder;

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

class PacketReader {
public:
    explicit PacketReader(InputFormatStream& input) : input_(input) {}
    void add_decoder(StreamDecoder* decoder) { decoders_.push_back(decoder); }
    // One packet to its stream's decoder (or dropped); false at the end of input or on a read
    // error, after which every decoder drains.
    bool read_packet();

private:
    InputFormatStream& input_;
    std::vector<StreamDecoder*> decoders_;
};

class StreamDecoder {
public:
    // Throws std::runtime_error for a codec that cannot be set up.
    StreamDecoder(const AVCodec* codec, AVStream* stream, PacketReader& reader);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    void push_packet(PacketPtr packet) { queue_.push_back(std::move(packet)); }
    void set_flush() { flush_ = true; }
    // The next decoded frame, owned by the decoder and valid until the next call; nothing once
    // the stream has ended. A packet the codec refuses is dropped, and an error while receiving
    // skips to the next packet; more than `max_consecutive_errors` such errors in a row without a
    // frame end the stream.
    std::optional<AVFrame*> receive_frame();

    AVStream* stream() const { return stream_; }
    AVCodecContext* context() const { return context_; }
    std::size_t queued() const { return queue_.size(); }

    static constexpr int max_consecutive_errors = 16;

private:
    bool skip_error(int error);
    std::nullopt_t finish();

    AVCodecContext* context_ = nullptr;
    PacketReader& reader_;
    AVStream* stream_;
    std::deque<PacketPtr> queue_;
    AVFrame* frame_ = nullptr;
    bool finished_ = false;
    PacketPtr current_;
    bool flush_ = false;
    int errors_ = 0;
};

}  // namespace velmar::media
