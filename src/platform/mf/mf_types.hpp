#pragma once
// Result codes, attribute stores and media types of the media layer, with the names the capture and
// recording code uses.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace velmar::mf {

using HRESULT = std::int32_t;
using DWORD = std::uint32_t;
using UINT32 = std::uint32_t;
using UINT64 = std::uint64_t;
using LONGLONG = std::int64_t;
using BYTE = std::uint8_t;
using LONG = std::int32_t;
using BOOL = std::int32_t;

constexpr HRESULT make_hresult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = make_hresult(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = make_hresult(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = make_hresult(0x8007000Eu);
inline constexpr HRESULT E_NOINTERFACE = make_hresult(0x80004002u);
inline constexpr HRESULT MF_E_ATTRIBUTENOTFOUND = make_hresult(0xC00D36E6u);
inline constexpr HRESULT MF_E_NO_MORE_TYPES = make_hresult(0xC00D36B9u);
inline constexpr HRESULT MF_E_INVALIDSTREAMNUMBER = make_hresult(0xC00D36B3u);
inline constexpr HRESULT MF_E_INVALIDMEDIATYPE = make_hresult(0xC00D36B4u);
inline constexpr HRESULT MF_E_NOT_INITIALIZED = make_hresult(0xC00D36B6u);
inline constexpr HRESULT MF_E_UNSUPPORTED_BYTESTREAM_TYPE = make_hresult(0xC00D36C4u);
inline constexpr HRESULT MF_E_SHUTDOWN = make_hresult(0xC00D3E85u);
inline constexpr HRESULT MF_E_HW_MFT_FAILED_START_STREAMING = make_hresult(0xC00D3704u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// The message text of a result code; codes without one read "Unknown error 0x...".
std::string hresult_message(HRESULT hr);

// A failed result code raised as an exception; what() is the code's message.
class HrError : public std::runtime_error {
public:
    explicit HrError(HRESULT hr) : std::runtime_error(hresult_message(hr)), code_(hr) {}
    HRESULT code() const { return code_; }

private:
    HRESULT code_;
};

inline void check_hr(HRESULT hr) {
    if (FAILED(hr)) throw HrError(hr);
}

// The attribute keys in use; each holds one unsigned 64-bit value.
enum class MFAttr {
    MF_MT_MAJOR_TYPE,
    MF_MT_SUBTYPE,
    MF_MT_FRAME_SIZE,   // width << 32 | height
    MF_MT_FRAME_RATE,   // numerator << 32 | denominator
    MF_MT_PIXEL_ASPECT_RATIO,
    MF_MT_INTERLACE_MODE,
    MF_MT_AVG_BITRATE,
    MF_MT_MPEG2_PROFILE,
    MF_MT_DEFAULT_STRIDE,  // signed 32-bit
    MF_MT_AUDIO_BITS_PER_SAMPLE,
    MF_MT_AUDIO_SAMPLES_PER_SECOND,
    MF_MT_AUDIO_NUM_CHANNELS,
    MF_MT_AUDIO_AVG_BYTES_PER_SECOND,
    MF_SINK_WRITER_DISABLE_THROTTLING,
};

enum class MajorType : UINT64 { MFMediaType_Video = 1, MFMediaType_Audio = 2 };

enum class Subtype : UINT64 {
    MFVideoFormat_RGB32 = 1,  // B, G, R, X bytes
    MFVideoFormat_RGB24,      // B, G, R bytes
    MFVideoFormat_YUY2,       // Y0, U, Y1, V
    MFVideoFormat_MJPG,
    MFVideoFormat_NV12,
    MFVideoFormat_I420,
    MFVideoFormat_H264,
    MFAudioFormat_AAC,
    MFAudioFormat_PCM,
    MFAudioFormat_FloatPlanar,  // 32-bit float, all of the left channel, then all of the right
    Other,
};

inline constexpr UINT32 MFVideoInterlace_Progressive = 2;
inline constexpr UINT32 MFVideoInterlace_FieldInterleavedUpperFirst = 3;
inline constexpr UINT32 MFVideoInterlace_FieldInterleavedLowerFirst = 4;

// An attribute store (IMFAttributes / IMFMediaType): keys with values, nothing else.
class MFAttributes {
public:
    HRESULT SetUINT32(MFAttr key, UINT32 value) { return SetUINT64(key, value); }
    HRESULT SetUINT64(MFAttr key, UINT64 value) {
        values_[key] = value;
        return S_OK;
    }
    HRESULT SetGUID(MFAttr key, MajorType value) { return SetUINT64(key, static_cast<UINT64>(value)); }
    HRESULT SetGUID(MFAttr key, Subtype value) { return SetUINT64(key, static_cast<UINT64>(value)); }
    HRESULT GetUINT64(MFAttr key, UINT64* value) const {
        const auto it = values_.find(key);
        if (it == values_.end()) return MF_E_ATTRIBUTENOTFOUND;
        *value = it->second;
        return S_OK;
    }
    HRESULT GetUINT32(MFAttr key, UINT32* value) const {
        UINT64 v = 0;
        const HRESULT hr = GetUINT64(key, &v);
        if (SUCCEEDED(hr)) *value = static_cast<UINT32>(v);
        return hr;
    }
    bool has(MFAttr key) const { return values_.count(key) != 0; }
    // 0 when missing.
    UINT64 value_or_zero(MFAttr key) const {
        const auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    MajorType major_type() const { return static_cast<MajorType>(value_or_zero(MFAttr::MF_MT_MAJOR_TYPE)); }
    Subtype subtype() const { return static_cast<Subtype>(value_or_zero(MFAttr::MF_MT_SUBTYPE)); }

private:
    std::map<MFAttr, UINT64> values_;
};

using IMFMediaType = MFAttributes;

inline HRESULT MFSetAttributeSize(MFAttributes* type, MFAttr key, UINT32 width, UINT32 height) {
    return type->SetUINT64(key, (static_cast<UINT64>(width) << 32) | height);
}
inline HRESULT MFSetAttributeRatio(MFAttributes* type, MFAttr key, UINT32 num, UINT32 den) {
    return type->SetUINT64(key, (static_cast<UINT64>(num) << 32) | den);
}

// Process-wide start and end of the media layer; calls nest.
inline constexpr UINT32 MF_VERSION = 0x00020070;
inline constexpr DWORD MFSTARTUP_FULL = 0;
HRESULT MFStartup(UINT32 version, DWORD flags = MFSTARTUP_FULL);
HRESULT MFShutdown();
// COM on this thread: nothing to do here beyond answering.
inline constexpr DWORD COINIT_MULTITHREADED = 0;
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();

}  // namespace velmar::mf
