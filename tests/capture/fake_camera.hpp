#pragma once
// A camera of our own making for the device list: scripted native types, and reads that block
// until the test hands over the next sample (or closes the camera).
#include "platform/mf/capture_devices.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace velmar::test {

using namespace velmar::mf;

struct FakeRead {
    DWORD flags = 0;
    std::shared_ptr<IMFSample> sample;
};

struct FakeCameraState {
    std::vector<IMFMediaType> types;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<FakeRead> reads;
    bool closed = false;
    int reads_started = 0;
    IMFMediaType current;

    void push(FakeRead read) {
        {
            std::lock_guard lock(mutex);
            reads.push_back(std::move(read));
        }
        changed.notify_all();
    }
    void close() {
        {
            std::lock_guard lock(mutex);
            closed = true;
        }
        changed.notify_all();
    }
    // Waits until `n` reads have begun (the ones before have all returned to their caller).
    bool wait_reads_started(int n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return reads_started >= n; });
    }
};

class FakeReader final : public IMFSourceReader {
public:
    explicit FakeReader(std::shared_ptr<FakeCameraState> s) : s_(std::move(s)) {}
    HRESULT GetNativeMediaType(DWORD stream, DWORD index, IMFMediaType* type) override {
        if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
        if (index >= s_->types.size()) return MF_E_NO_MORE_TYPES;
        *type = s_->types[index];
        return S_OK;
    }
    HRESULT SetCurrentMediaType(DWORD, const IMFMediaType& type) override {
        s_->current = type;
        return S_OK;
    }
    HRESULT GetCurrentMediaType(DWORD, IMFMediaType* type) override {
        *type = s_->current;
        return S_OK;
    }
    HRESULT ReadSample(DWORD, DWORD, DWORD*, DWORD* flags, LONGLONG*, std::shared_ptr<IMFSample>* sample) override {
        std::unique_lock lock(s_->mutex);
        ++s_->reads_started;
        s_->changed.notify_all();
        s_->changed.wait(lock, [&] { return s_->closed || !s_->reads.empty(); });
        if (s_->reads.empty()) return MF_E_SHUTDOWN;
        *flags = s_->reads.front().flags;
        *sample = s_->reads.front().sample;
        s_->reads.pop_front();
        return S_OK;
    }

private:
    std::shared_ptr<FakeCameraState> s_;
};

class FakeSource final : public IMFMediaSource {
public:
    explicit FakeSource(std::shared_ptr<FakeCameraState> s) : s_(std::move(s)) {}
    HRESULT Shutdown() override {
        s_->close();
        return S_OK;
    }
    HRESULT CreateSourceReader(std::shared_ptr<IMFSourceReader>* reader) override {
        *reader = std::make_shared<FakeReader>(s_);
        return S_OK;
    }

private:
    std::shared_ptr<FakeCameraState> s_;
};

class FakeActivate final : public IMFActivate {
public:
    FakeActivate(std::string name, std::shared_ptr<FakeCameraState> s) : name_(std::move(name)), s_(std::move(s)) {}
    HRESULT GetFriendlyName(std::string* name) const override {
        *name = name_;
        return S_OK;
    }
    HRESULT ActivateObject(std::shared_ptr<IMFMediaSource>* source) override {
        *source = std::make_shared<FakeSource>(s_);
        return S_OK;
    }

private:
    std::string name_;
    std::shared_ptr<FakeCameraState> s_;
};

inline IMFMediaType video_type(Subtype subtype, UINT32 w, UINT32 h, std::optional<UINT32> stride) {
    IMFMediaType t;
    t.SetGUID(MFAttr::MF_MT_MAJOR_TYPE, MajorType::MFMediaType_Video);
    t.SetGUID(MFAttr::MF_MT_SUBTYPE, subtype);
    MFSetAttributeSize(&t, MFAttr::MF_MT_FRAME_SIZE, w, h);
    if (stride) t.SetUINT32(MFAttr::MF_MT_DEFAULT_STRIDE, *stride);
    return t;
}

// One picture of packed YUY2 with every luma byte `y` and neutral chroma.
inline std::shared_ptr<IMFSample> yuy2_sample(int w, int h, std::uint8_t y, LONG pitch = 0, bool contiguous = true) {
    if (pitch == 0) pitch = w * 2;
    auto buffer = std::make_shared<MemoryBuffer2D>(static_cast<std::size_t>(pitch) * h, pitch, contiguous);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w * 2; ++x) buffer->data[r * pitch + x] = (x % 2 == 0) ? y : 128;
    auto sample = std::make_shared<IMFSample>();
    sample->buffers.push_back(buffer);
    return sample;
}

// Lists a fake camera for as long as it lives.
class ListedFakeCamera {
public:
    ListedFakeCamera(std::string name, std::vector<IMFMediaType> types)
        : state(std::make_shared<FakeCameraState>()), activate_(std::make_shared<FakeActivate>(std::move(name), state)) {
        state->types = std::move(types);
        add_capture_device(activate_);
    }
    ~ListedFakeCamera() {
        state->close();
        remove_capture_device(activate_.get());
    }
    std::shared_ptr<FakeCameraState> state;

private:
    std::shared_ptr<FakeActivate> activate_;
};

}  // namespace velmar::test
