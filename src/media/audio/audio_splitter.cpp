/*
 * Moves the waiting frames from the input queue into a scratch list, then appends a separate clone
 * of each to every registered output. The scratch list has no lock, so two calls to process must
 * not overlap.
 */
#include "media/audio/audio_splitter.hpp"

namespace velmar::media {

AudioSplitter::AudioSplitter(std::shared_ptr<AudioQueue> input, const AudioParams& format)
    : input_(std::move(input)), format_(format) {}

void AudioSplitter::add_output(std::shared_ptr<AudioQueue> queue, const AudioParams& format) {
    std::lock_guard lock(outputs_mutex_);
    outputs_.push_back(Output{format, std::move(queue)});
}

void AudioSplitter::remove_output(const std::shared_ptr<AudioQueue>& queue) {
    std::lock_guard lock(outputs_mutex_);
    // A queue added twice receives each frame twice, and one removal drops both entries.
    std::erase_if(outputs_, [&](const Output& output) { return output.queue == queue; });
}

std::size_t AudioSplitter::output_count() const {
    std::lock_guard lock(outputs_mutex_);
    return outputs_.size();
}

bool AudioSplitter::skip_process() const { return !input_ || frames_held(*input_) == 0; }

void AudioSplitter::process() {
    if (!input_) return;
    // The input's permit is held only while taking its frames, never together with an output's.
    {
        QueueHold hold(*input_);
        for (auto& frame : input_->buffer) taken_.push_back(std::move(frame));
        input_->buffer.clear();
    }
    {
        // Held for the whole hand-out, so once remove_output returns, process appends nothing more
        // to that queue.
        std::lock_guard lock(outputs_mutex_);
        for (const auto& frame : taken_)
            for (const auto& output : outputs_)
                append_frame(*output.queue, AudioFrame{frame.meta, frame.payload.clone()});
    }
    taken_.clear();
}

}  // namespace velmar::media
