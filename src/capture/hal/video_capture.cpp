/*
 * Finds a capture device by its friendly name and reads frames from its stream 0 through a Media
 * Foundation source reader. The calls build on each other: the constructor finds the activation
 * object, open() turns it into a source and a reader and settles the pixel format, start() permits
 * reading, and read_sample() pulls one sample and passes its pixels to callback_. open() fills
 * format_, from which read_sample() takes the frame size and the expected stride.
 */
#include "capture/hal/video_capture.hpp"

#include "utils/logging/module_logger.hpp"

#include <cstring>
#include <iostream>

namespace velmar::hal {

using namespace velmar::mf;

std::shared_ptr<spdlog::logger> hal_logger() { return utils::module_logger("hal", utils::LoggerFallback::Console); }

ErrorException::ErrorException(const std::string& message) : std::runtime_error(message) {
    std::cout << message << '\n';
}

namespace {

struct NamedDevice {
    std::string name;
    std::shared_ptr<IMFActivate> activate;
};

std::vector<NamedDevice> enumerate() {
    std::vector<std::shared_ptr<IMFActivate>> devices;
    std::vector<NamedDevice> out;
    // A failed enumeration looks the same to callers as a system without devices.
    if (FAILED(MFEnumDeviceSources(&devices))) return out;
    for (auto& device : devices) {
        std::string name;
        if (FAILED(device->GetFriendlyName(&name))) continue;  // a device without a readable name is skipped
        out.push_back({std::move(name), std::move(device)});
    }
    return out;
}

// Calls `visit` for the native types of stream 0 from index 0 until it answers true or the
// types end; answers whether one was accepted.
template <class F>
bool search_types(IMFSourceReader& reader, F&& visit) {
    for (DWORD i = 0;; ++i) {
        IMFMediaType type;
        if (FAILED(reader.GetNativeMediaType(0, i, &type))) return false;
        if (visit(type)) return true;
    }
}

}  // namespace

std::vector<std::string> list_capture_devices() {
    std::vector<std::string> names;
    for (auto& d : enumerate()) names.push_back(std::move(d.name));
    return names;
}

// The constructor enumerates the devices again, so one that disappears after this search leads to
// an ErrorException, not to a null answer.
std::unique_ptr<IVideoCaptureDevice> open_capture_device(std::string_view name) {
    for (const auto& listed : list_capture_devices()) {
        if (listed == name) {
            hal_logger()->debug("Device Found {}", name);
            return std::make_unique<VideoCaptureW>(std::string(name));
        }
    }
    hal_logger()->info("Device Not Found {}", name);
    return nullptr;
}

// When several devices share a name, the first one listed is taken.
VideoCaptureW::VideoCaptureW(std::string name) : name_(std::move(name)) {
    for (auto& d : enumerate()) {
        if (d.name == name_) {
            hal_logger()->info("Selecting Device {}", name_);
            activate_ = std::move(d.activate);
            break;
        }
    }
    if (!activate_) {
        hal_logger()->error("Capture Device {} Doesn't Exists", name_);
        throw ErrorException("Device Name not available");
    }
}

VideoCaptureW::~VideoCaptureW() {
    // There is no source to shut down unless open() got as far as activating the device.
    if (source_) {
        source_->Shutdown();
        hal_logger()->info("Capture Device Source Shutdown {}", name_);
    }
    callback_ = nullptr;
    reader_.reset();
    source_.reset();
    activate_.reset();
}

// The requested size is not used; the frame size comes from the type that was settled on. A false
// answer may leave the source active, and the destructor then shuts it down.
bool VideoCaptureW::open(utils::ImgSize) {
    if (FAILED(activate_->ActivateObject(&source_))) return false;
    hal_logger()->info("Capture Device Source Activated {}", name_);
    if (FAILED(MFCreateSourceReaderFromMediaSource(source_, &reader_))) return false;
    if (!negotiate()) return false;
    IMFMediaType current;
    if (FAILED(reader_->GetCurrentMediaType(0, &current))) return false;
    UINT64 size = 0;
    if (FAILED(current.GetUINT64(MFAttr::MF_MT_FRAME_SIZE, &size))) return false;
    // The attribute packs the width into the upper 32 bits and the height into the lower: 1920 x
    // 1080 is stored as 1920 * 2^32 + 1080.
    const utils::ImgSize frame{size >> 32, size & 0xFFFFFFFFu};
    hal_logger()->info("Width {} Height {}", frame.width, frame.height);
    UINT32 stride = 0;
    // A missing stride is not an error. It stays 0, and read_sample() then relies on the buffer
    // being reported as contiguous.
    if (FAILED(current.GetUINT32(MFAttr::MF_MT_DEFAULT_STRIDE, &stride))) {
        hal_logger()->info("Cannot get Stride Length");
        stride = 0;
    }
    hal_logger()->info("Stride {}", static_cast<std::int32_t>(stride));
    // The stride is stored unsigned but read as signed, since images kept bottom-up have a
    // negative one: 4294959616 becomes -7680.
    format_.stride = static_cast<std::int32_t>(stride);
    format_.size = frame;
    return true;
}

// Surveys the streams for the log, then settles on a pixel format for stream 0; false when the
// device offers none of the three subtypes in `choices`.
bool VideoCaptureW::negotiate() {
    IMFSourceReader& reader = *reader_;
    // A survey of what the device offers, for the log only.
    DWORD stream = 0;
    for (;; ++stream) {
        DWORD count = 0;
        HRESULT hr = S_OK;
        for (DWORD i = 0;; ++i) {
            IMFMediaType type;
            hr = reader.GetNativeMediaType(stream, i, &type);
            if (FAILED(hr)) break;
            ++count;
            if (type.major_type() != MajorType::MFMediaType_Video) {
                hal_logger()->info("Not Video Type");
                break;
            }
        }
        // An invalid stream number marks the end, so `stream` then equals the number of streams. A
        // success code here means the inner loop met a type that is not video, and
        // MF_E_NO_MORE_TYPES means the list ran out; both lead on to the next stream.
        if (hr == MF_E_INVALIDSTREAMNUMBER) break;
        hal_logger()->info("Stream Index {} Media Types {}", stream, count);
        if (FAILED(hr) && hr != MF_E_NO_MORE_TYPES) {
            // The break skips the loop's own increment, so the stream that failed is counted here.
            ++stream;
            break;
        }
    }
    hal_logger()->info("Stream Count {}", stream);

    // The outcome goes to the log alone. The choice below starts again from index 0 and goes by
    // subtype, not by size.
    const bool full_hd = search_types(reader, [](const IMFMediaType& type) {
        const UINT64 size = type.value_or_zero(MFAttr::MF_MT_FRAME_SIZE);
        const UINT64 w = size >> 32, h = size & 0xFFFFFFFFu;
        std::cout << w << ',' << h << '\n';
        return w >= 1920 && h >= 1080;
    });
    if (full_hd) hal_logger()->info("Media Type Found");

    struct Choice {
        Subtype subtype;
        std::uint32_t code;
        const char* line;
    };
    static constexpr Choice choices[] = {{Subtype::MFVideoFormat_RGB32, 0, "Choosing Capture RGB32"},
                                         {Subtype::MFVideoFormat_RGB24, 1, "Choosing Capture RGB24"},
                                         {Subtype::MFVideoFormat_YUY2, 2, "Choosing Capture YUY2"}};
    // The order of `choices` outranks the device's own: if YUY2 is listed first and RGB24 later,
    // RGB24 is taken. Within one subtype the first type listed wins.
    for (const Choice& choice : choices) {
        IMFMediaType chosen;
        const bool found = search_types(reader, [&](const IMFMediaType& type) {
            if (type.subtype() != choice.subtype) return false;
            // Copied out because `type` lives for one step of the search.
            chosen = type;
            return true;
        });
        if (!found) continue;
        hal_logger()->info(choice.line);
        format_.format = choice.code;
        reader.SetCurrentMediaType(0, chosen);
        return true;
    }
    return false;
}

bool VideoCaptureW::start() {
    running_ = true;
    return true;
}

bool VideoCaptureW::stop() {
    // Cleared before the flush, so that a reading loop released by it finds reading switched off
    // at its next call.
    running_ = false;
    // A read waiting for a camera that delivers nothing returns now.
    if (reader_) reader_->Flush(0);
    return true;
}

void VideoCaptureW::read_sample() {
    if (!running_ || !reader_) return;
    DWORD actual = 0, flags = 0;
    LONGLONG time = 0;
    std::shared_ptr<IMFSample> sample;
    // The reader works synchronously, so this waits until a sample, an event or a flush ends the
    // call.
    if (FAILED(reader_->ReadSample(0, 0, &actual, &flags, &time, &sample))) return;
    static constexpr std::pair<DWORD, const char*> stream_events[] = {
        {MF_SOURCE_READERF_ENDOFSTREAM, "End of stream"},
        {MF_SOURCE_READERF_NEWSTREAM, "New stream"},
        {MF_SOURCE_READERF_NATIVEMEDIATYPECHANGED, "Native type changed"},
        {MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED, "Current type changed"},
        {MF_SOURCE_READERF_STREAMTICK, "Stream tick"}};
    // One of these flags ends the call, and a sample that came with it is not delivered. When
    // several are set, the first in table order is logged.
    for (const auto& [flag, line] : stream_events) {
        if (flags & flag) {
            hal_logger()->info(line);
            return;
        }
    }
    // A read can succeed without delivering a sample, so the pointer is checked as well.
    if (!callback_ || !sample) return;
    DWORD count = 0;
    std::shared_ptr<IMFMediaBuffer> buffer;
    // Pixels are taken from the first buffer of the sample; further buffers are not read.
    if (FAILED(sample->GetBufferCount(&count)) || count == 0 || FAILED(sample->GetBufferByIndex(0, &buffer))) return;
    IMF2DBuffer* pixels = buffer->as_2d();
    if (!pixels) return;
    BOOL contiguous = 0;
    if (FAILED(pixels->IsContiguousFormat(&contiguous))) {
        hal_logger()->warn("Cannot Query if its contiguous");
        return;
    }
    BYTE* scanline0 = nullptr;
    LONG pitch = 0;
    if (FAILED(pixels->Lock2D(&scanline0, &pitch))) return;
    if (pitch != format_.stride) hal_logger()->warn("Capture Type Stride != pitch");
    // A pitch that differs from the settled stride is accepted when the buffer is contiguous, and
    // the callback is given the actual pitch. It runs while the buffer is locked, so it must copy
    // what it needs: the pointer is not valid after Unlock2D().
    if (contiguous || pitch == format_.stride) callback_(format_.size, scanline0, static_cast<std::size_t>(pitch));
    pixels->Unlock2D();
}

}  // namespace velmar::hal
