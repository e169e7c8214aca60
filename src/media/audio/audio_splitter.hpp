#pragma once
// Copies every frame of one input queue to each of its output queues.
#include "media/core/audio_format.hpp"
#include "media/core/frame_queues.hpp"

#include <memory>
#include <mutex>
#include <vector>

namespace velmar::media {

class AudioSplitter {
public:
    AudioSplitter(std::shared_ptr<AudioQueue> input, const AudioParams& format);

    // Outputs carry the splitter's format.
    void add_output(std::shared_ptr<AudioQueue> queue, const AudioParams& format);
    void remove_output(const std::shared_ptr<AudioQueue>& queue);
    std::size_t output_count() const;

    bool skip_process() const;
    // Drains the input, also when there is no output.
    void process();

    const AudioParams& format() const { return format_; }

private:
    struct Output {
        AudioParams format;
        std::shared_ptr<AudioQueue> queue;
    };

    std::shared_ptr<AudioQueue> input_;
    AudioParams format_;
    // Edited from the owner's thread while process walks it on a worker.
    std::vector<Output> outputs_;
    mutable std::mutex outputs_mutex_;
    std::vector<AudioFrame> taken_;  // reused by process
};

}  // namespace velmar::media
