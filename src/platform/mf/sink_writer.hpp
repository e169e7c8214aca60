#pragma once
// The sink writer: encodes samples of added streams into a file whose container follows from the
// path's extension (H.264 through libx264 from RGB32 input, AAC from 16-bit PCM or float planar
// input).
#include "platform/mf/mf_types.hpp"

#include <memory>
#include <string>
#include <vector>

namespace velmar::mf {

// A block of bytes with a current length (IMFMediaBuffer of a memory buffer).
class MemoryBuffer {
public:
    explicit MemoryBuffer(std::size_t capacity) : data_(capacity) {}
    HRESULT Lock(BYTE** data, DWORD* max_length, DWORD* current_length);
    HRESULT Unlock() { return S_OK; }
    HRESULT SetCurrentLength(DWORD length);
    DWORD current_length() const { return length_; }
    std::size_t capacity() const { return data_.size(); }
    BYTE* data() { return data_.data(); }
    const BYTE* data() const { return data_.data(); }

private:
    std::vector<BYTE> data_;
    DWORD length_ = 0;
};

HRESULT MFCreateMemoryBuffer(DWORD max_length, std::shared_ptr<MemoryBuffer>* buffer);
// Copies `rows` rows of `row_bytes` from `src` (rows `src_step` apart) to `dst` (`dst_step`).
HRESULT MFCopyImage(BYTE* dst, LONG dst_step, const BYTE* src, LONG src_step, DWORD row_bytes, DWORD rows);

class MediaSample {
public:
    HRESULT AddBuffer(std::shared_ptr<MemoryBuffer> buffer);
    HRESULT SetSampleTime(LONGLONG time) {
        time_ = time;
        return S_OK;
    }
    HRESULT SetSampleDuration(LONGLONG duration) {
        duration_ = duration;
        return S_OK;
    }
    LONGLONG time() const { return time_; }
    LONGLONG duration() const { return duration_; }
    const std::vector<std::shared_ptr<MemoryBuffer>>& buffers() const { return buffers_; }

private:
    std::vector<std::shared_ptr<MemoryBuffer>> buffers_;
    LONGLONG time_ = 0, duration_ = 0;
};

HRESULT MFCreateSample(std::shared_ptr<MediaSample>* sample);

class IMFSinkWriter {
public:
    virtual ~IMFSinkWriter() = default;
    virtual HRESULT AddStream(const IMFMediaType& output, DWORD* index) = 0;
    virtual HRESULT SetInputMediaType(DWORD index, const IMFMediaType& input, const MFAttributes* encoding) = 0;
    virtual HRESULT BeginWriting() = 0;
    virtual HRESULT WriteSample(DWORD index, const MediaSample& sample) = 0;
    virtual HRESULT Flush(DWORD index) = 0;
    // Drains the encoders and closes the file; the writer takes no samples afterwards.
    virtual HRESULT Finalize() = 0;
};

// `path` is UTF-8; no byte stream is supported (pass null). Fails when the extension names no
// container or the file cannot be created at BeginWriting.
HRESULT MFCreateSinkWriterFromURL(const std::string& path, void* byte_stream, const MFAttributes* attributes,
                                  std::unique_ptr<IMFSinkWriter>* writer);

}  // namespace velmar::mf
