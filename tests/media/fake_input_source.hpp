/*
 * Offers no streams and no frames, so what a test can observe is its input object and its closed
 * flag. Code under test reaches the input through input() and changes it there, while the test
 * reads the same public fields directly. Nothing is locked, so calls and checks must not overlap
 * between threads.
 */
#pragma once
// A media source that takes input: it keeps the keys it was sent and its response time, and is
// closed when the test says so.
#include "media/core/media_input.hpp"

#include <chrono>
#include <optional>
#include <vector>

namespace velmar::test {

class InputSource final : public m_inter::IMediaSource {
public:
    class Input final : public m_inter::Iinput {
    public:
        bool mouse_click(std::uint32_t, media::ScreenPoint) override { return true; }
        bool key_press(input::Key_code key) override {
            // Keys are appended in the order sent, repeats included, and each press is reported as
            // handled. Mouse clicks are reported as handled too but leave no trace.
            keys.push_back(key);
            return true;
        }
        void set_response_time(std::chrono::milliseconds time) override { response = time; }
        std::chrono::milliseconds response_time() const override { return response; }
        std::vector<input::Key_code> keys;
        std::chrono::milliseconds response{25};
    };
    std::uint32_t video_stream_count() const override { return 0; }
    std::uint32_t audio_stream_count() const override { return 0; }
    std::optional<media::VideoFrame> video_frame() override { return std::nullopt; }
    std::optional<media::AudioFrame> audio_frame() override { return std::nullopt; }
    media::SourceKinds kinds() const override { return {}; }
    // Accepts a new state without keeping it, so state() stays stopped even after a successful
    // call.
    bool set_state(const media::MediaState&) override { return true; }
    media::MediaState state() const override { return media::MediaState::stopped; }
    std::shared_ptr<media::IVideoStream> video_stream(std::uint32_t) override { return nullptr; }
    std::shared_ptr<media::IAudioStream> audio_stream(std::uint32_t) override { return nullptr; }
    // The pointer leads into this object, so it must not be used after the source is gone.
    std::optional<m_inter::Iinput*> input() override { return &input_; }
    std::optional<const m_inter::Iinput*> input() const override { return &input_; }
    bool closed() const override { return gone; }
    Input input_;
    bool gone = false;
};

}  // namespace velmar::test
