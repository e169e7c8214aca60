#pragma once
// Shows queued images in a frame output window of its own, at most one every 33 ms, while it
// records and the window is open.
#include "utils/images/image.hpp"

#include <atomic>
#include <cstddef>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::vosk {

inline constexpr const char* ext_window_filter_name = "Window Ext Filter";

// What the editor drives of a recording into a window of its own.
class IWindowRecording {
public:
    virtual ~IWindowRecording() = default;
    virtual void record() = 0;
    virtual void stop() = 0;
    virtual bool is_recording() const = 0;
};

class ExtWindowSink final : public IWindowRecording {
public:
    ExtWindowSink(std::string name, const utils::ImgSize& window_size, std::size_t queue_capacity = 4);
    // Stops the loop and waits for it.
    ~ExtWindowSink() override;
    ExtWindowSink(const ExtWindowSink&) = delete;
    ExtWindowSink& operator=(const ExtWindowSink&) = delete;

    // Opens the window and starts its loop unless it already records.
    void record() override;
    // The loop ends at its next check.
    void stop() override;
    bool is_recording() const override { return recording_; }
    // Queues an image for the window; a full queue lets its oldest image go.
    void push(utils::Image image);
    std::size_t queued() const;

private:
    void loop();

    std::string name_;
    utils::ImgSize window_size_;
    mutable std::mutex queue_mutex_;
    std::vector<utils::Image> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::mutex control_mutex_;
    std::atomic<bool> recording_{false};
    std::future<void> loop_;
};

}  // namespace velmar::vosk
