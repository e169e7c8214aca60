#include "capture/recording/ext_window_sink.hpp"

#include "capture/recording/output_window.hpp"
#include "capture/screen/screen_logger.hpp"

#include <chrono>
#include <thread>

namespace velmar::vosk {

ExtWindowSink::ExtWindowSink(std::string name, const utils::ImgSize& window_size, std::size_t queue_capacity)
    : name_(std::move(name)), window_size_(window_size), ring_(queue_capacity == 0 ? 1 : queue_capacity) {}

ExtWindowSink::~ExtWindowSink() {
    recording_ = false;
    if (loop_.valid()) loop_.wait();
}

void ExtWindowSink::record() {
    std::lock_guard lock(control_mutex_);
    if (recording_) return;
    // A stopped loop ends within one round; it is collected before the next one starts.
    if (loop_.valid()) loop_.wait();
    recording_ = true;
    loop_ = std::async(std::launch::async, [this] { loop(); });
}

void ExtWindowSink::stop() { recording_ = false; }

void ExtWindowSink::push(utils::Image image) {
    std::lock_guard lock(queue_mutex_);
    const std::size_t slot = (head_ + count_) % ring_.size();
    ring_[slot] = std::move(image);
    if (count_ == ring_.size()) head_ = (head_ + 1) % ring_.size();
    else ++count_;
}

std::size_t ExtWindowSink::queued() const {
    std::lock_guard lock(queue_mutex_);
    return count_;
}

void ExtWindowSink::loop() {
    using clock = std::chrono::steady_clock;
    constexpr auto period = std::chrono::milliseconds(33);
    try {
        auto window = screen::make_output_window(name_, window_size_);
        auto writer = window->writer();
        auto start = clock::now();
        while (!window->is_closed() && recording_) {
            utils::Image shown;
            {
                std::lock_guard lock(queue_mutex_);
                if (count_ > 0) {
                    shown = std::move(ring_[head_]);
                    ring_[head_] = utils::Image();
                    head_ = (head_ + 1) % ring_.size();
                    --count_;
                }
            }
            // Uploading runs outside the queue's lock: producers never wait for the window.
            if (shown.meta.size.width > 0 && shown.meta.size.height > 0) writer->write(shown);
            window->pump_events();
            std::this_thread::sleep_until(start + period);
            start = clock::now();
        }
        writer.reset();
    } catch (const std::exception& e) {
        screen::screen_logger()->error("Window Ext Sink {}: {}", name_, e.what());
    }
    recording_ = false;
}

}  // namespace velmar::vosk
