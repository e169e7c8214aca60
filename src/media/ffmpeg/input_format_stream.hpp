#pragma once
// One opened media file and the streams of it that can be decoded.
extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace velmar::media {

class InputFormatStream {
public:
    using StreamList = std::vector<std::pair<const AVCodec*, AVStream*>>;

    // Throws std::runtime_error naming the file and why it cannot be opened ("clip.mp4: the file
    // is incomplete or damaged"), logging "Error in Opening Input Format Stream" with it.
    explicit InputFormatStream(std::string_view path);

    StreamList video_streams() const { return video_; }
    StreamList audio_streams() const { return audio_; }
    AVFormatContext* context() const { return context_.get(); }

private:
    struct Closer {
        void operator()(AVFormatContext* context) const;
    };
    std::unique_ptr<AVFormatContext, Closer> context_;
    StreamList video_;
    StreamList audio_;
};

}  // namespace velmar::media
