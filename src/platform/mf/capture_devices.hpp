#pragma once
// Video capture devices: their list, activation into a media source, and the source reader that
// negotiates a media type and reads one sample at a time.
#include "platform/mf/mf_types.hpp"

#include <memory>
#include <string>
#include <vector>

namespace velmar::mf {

// A locked view of a sample's pixels: rows `pitch` bytes apart.
class IMF2DBuffer {
public:
    virtual ~IMF2DBuffer() = default;
    virtual HRESULT IsContiguousFormat(BOOL* contiguous) = 0;
    virtual HRESULT Lock2D(BYTE** scanline0, LONG* pitch) = 0;
    virtual HRESULT Unlock2D() = 0;
};

class IMFMediaBuffer {
public:
    virtual ~IMFMediaBuffer() = default;
    // The 2-D view, or null when the buffer has none.
    virtual IMF2DBuffer* as_2d() = 0;
};

// Bytes in memory with a pitch; the kind of buffer capture samples carry.
class MemoryBuffer2D final : public IMFMediaBuffer, public IMF2DBuffer {
public:
    MemoryBuffer2D(std::size_t bytes, LONG pitch, bool contiguous = true)
        : data(bytes), pitch(pitch), contiguous(contiguous) {}
    IMF2DBuffer* as_2d() override { return this; }
    HRESULT IsContiguousFormat(BOOL* out) override {
        *out = contiguous ? 1 : 0;
        return S_OK;
    }
    HRESULT Lock2D(BYTE** scanline0, LONG* out_pitch) override {
        *scanline0 = data.data();
        *out_pitch = pitch;
        return S_OK;
    }
    HRESULT Unlock2D() override { return S_OK; }

    std::vector<BYTE> data;
    LONG pitch;
    bool contiguous;
};

class IMFSample {
public:
    std::vector<std::shared_ptr<IMFMediaBuffer>> buffers;
    LONGLONG time = 0;  // 100-nanosecond units

    HRESULT GetBufferCount(DWORD* count) const {
        *count = static_cast<DWORD>(buffers.size());
        return S_OK;
    }
    HRESULT GetBufferByIndex(DWORD index, std::shared_ptr<IMFMediaBuffer>* out) const {
        if (index >= buffers.size()) return E_INVALIDARG;
        *out = buffers[index];
        return S_OK;
    }
};

// Stream flags of ReadSample.
inline constexpr DWORD MF_SOURCE_READERF_ERROR = 0x1;
inline constexpr DWORD MF_SOURCE_READERF_ENDOFSTREAM = 0x2;
inline constexpr DWORD MF_SOURCE_READERF_NEWSTREAM = 0x4;
inline constexpr DWORD MF_SOURCE_READERF_NATIVEMEDIATYPECHANGED = 0x10;
inline constexpr DWORD MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED = 0x20;
inline constexpr DWORD MF_SOURCE_READERF_STREAMTICK = 0x100;

class IMFSourceReader {
public:
    virtual ~IMFSourceReader() = default;
    // MF_E_INVALIDSTREAMNUMBER past the last stream, MF_E_NO_MORE_TYPES past the last type.
    virtual HRESULT GetNativeMediaType(DWORD stream, DWORD index, IMFMediaType* type) = 0;
    virtual HRESULT SetCurrentMediaType(DWORD stream, const IMFMediaType& type) = 0;
    virtual HRESULT GetCurrentMediaType(DWORD stream, IMFMediaType* type) = 0;
    // Blocks until the next sample; `sample` stays empty when the flags say there is none.
    virtual HRESULT ReadSample(DWORD stream, DWORD control, DWORD* actual_stream, DWORD* flags, LONGLONG* time,
                               std::shared_ptr<IMFSample>* sample) = 0;
    // Makes a ReadSample that is waiting, or else the next one, return at once with MF_E_SHUTDOWN
    // and no sample; the reads after it wait again. Callable from any thread.
    virtual HRESULT Flush(DWORD stream) {
        (void)stream;
        return S_OK;
    }
};

class IMFMediaSource {
public:
    virtual ~IMFMediaSource() = default;
    virtual HRESULT Shutdown() = 0;
    virtual HRESULT CreateSourceReader(std::shared_ptr<IMFSourceReader>* reader) = 0;
};

class IMFActivate {
public:
    virtual ~IMFActivate() = default;
    // The device's friendly name (UTF-8).
    virtual HRESULT GetFriendlyName(std::string* name) const = 0;
    virtual HRESULT ActivateObject(std::shared_ptr<IMFMediaSource>* source) = 0;
};

// The video capture devices: the video4linux2 devices of the machine, then the added ones.
HRESULT MFEnumDeviceSources(std::vector<std::shared_ptr<IMFActivate>>* devices);
HRESULT MFCreateSourceReaderFromMediaSource(const std::shared_ptr<IMFMediaSource>& source,
                                            std::shared_ptr<IMFSourceReader>* reader);

// Devices listed after the machine's own (a test pattern, a fake); remove by the same pointer.
void add_capture_device(std::shared_ptr<IMFActivate> device);
void remove_capture_device(const IMFActivate* device);

// A device read through an FFmpeg input: `input_format` "video4linux2" with a device path, or
// "lavfi" with a filter graph, or any other input. It offers the media type its decoder produces
// and, when that is compressed or planar (MJPG, NV12, I420), RGB32 converted from it as well.
std::shared_ptr<IMFActivate> make_ffmpeg_capture_device(std::string friendly_name, std::string input_format,
                                                        std::string url);

}  // namespace velmar::mf
