#pragma once
// Cameras: their list by friendly name, and one camera opened through the source reader with an
// uncompressed format (RGB32, else RGB24, else YUY2), read one sample at a time.
#include "platform/mf/capture_devices.hpp"
#include "utils/images/image_meta.hpp"

#include <spdlog/logger.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::hal {

// The "hal" logger, made with a colour console sink on first use when nobody registered it.
std::shared_ptr<spdlog::logger> hal_logger();

struct CaptureFormat {
    std::uint32_t format = 0;  // 0 RGB32, 1 RGB24, 2 YUY2
    std::int32_t stride = 0;   // bytes per row the type states; 0 when it states none
    utils::ImgSize size{};
};

// Keeps the message, which what() answers, and writes it with a line break to standard output.
class ErrorException : public std::runtime_error {
public:
    explicit ErrorException(const std::string& message);
};

using FrameCallback = std::function<void(const utils::ImgSize&, const std::uint8_t*, std::size_t)>;

class IVideoCaptureDevice {
public:
    virtual ~IVideoCaptureDevice() = default;
    // The requested size is not used: the negotiated type fixes it.
    virtual bool open(utils::ImgSize requested) = 0;
    virtual bool start() = 0;
    // Also ends a read that waits for the camera.
    virtual bool stop() = 0;
    virtual bool is_running() const = 0;
    // While running: reads one sample (blocking) and hands its rows to the frame callback.
    virtual void read_sample() = 0;
    virtual CaptureFormat frame_size() const = 0;
    virtual void set_frame_callback(FrameCallback callback) = 0;
};

class VideoCaptureW final : public IVideoCaptureDevice {
public:
    // Throws ErrorException "Device Name not available" when no device has that name.
    explicit VideoCaptureW(std::string name);
    ~VideoCaptureW() override;

    bool open(utils::ImgSize requested) override;
    bool start() override;
    bool stop() override;
    bool is_running() const override { return running_; }
    void read_sample() override;
    CaptureFormat frame_size() const override { return format_; }
    void set_frame_callback(FrameCallback callback) override { callback_ = std::move(callback); }

private:
    bool negotiate();

    std::string name_;
    std::shared_ptr<mf::IMFActivate> activate_;
    std::shared_ptr<mf::IMFMediaSource> source_;
    std::shared_ptr<mf::IMFSourceReader> reader_;
    CaptureFormat format_{};
    FrameCallback callback_;
    std::atomic<bool> running_{false};
};

// Friendly names in enumeration order; empty when the enumeration fails.
std::vector<std::string> list_capture_devices();
// The device of exactly that name (byte for byte), or null.
std::unique_ptr<IVideoCaptureDevice> open_capture_device(std::string_view name);

}  // namespace velmar::hal
