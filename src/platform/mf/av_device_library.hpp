#pragma once
// libavdevice, opened when capture devices are first listed or opened rather than at start: it
// brings some fifty libraries of its own that a start without cameras never needs.
#include <string>

extern "C" {
struct AVInputFormat;
struct AVDeviceInfoList;
struct AVDictionary;
}

namespace velmar::mf {

class AvDeviceLibrary {
public:
    using ListFn = int (*)(const AVInputFormat*, const char*, AVDictionary*, AVDeviceInfoList**);
    using FreeFn = void (*)(AVDeviceInfoList**);

    // Opens `soname` and registers its input formats with libavformat (video4linux2, lavfi...).
    // A library that cannot be opened, or lacks a function used here, leaves it unloaded with
    // the reason in error().
    explicit AvDeviceLibrary(const std::string& soname);
    // The library stays mapped: libavformat keeps pointers to the formats it registered.
    ~AvDeviceLibrary() = default;
    AvDeviceLibrary(const AvDeviceLibrary&) = delete;
    AvDeviceLibrary& operator=(const AvDeviceLibrary&) = delete;

    bool loaded() const { return list_input_sources_ != nullptr; }
    const std::string& error() const { return error_; }

    // avdevice_list_input_sources and avdevice_free_list_devices; negative when not loaded.
    int list_input_sources(const AVInputFormat* format, AVDeviceInfoList** list) const;
    void free_list_devices(AVDeviceInfoList** list) const;

private:
    ListFn list_input_sources_ = nullptr;
    FreeFn free_list_devices_ = nullptr;
    std::string error_;
};

// The soname this build was compiled against ("libavdevice.so.<major>").
std::string av_device_soname();

// The process's library, opened on the first call; a failure is logged once, on the "media" logger.
const AvDeviceLibrary& av_device_library();

}  // namespace velmar::mf
