/*
 * Lists video capture devices and opens FFmpeg inputs as sources whose pictures come out as packed
 * rows of pixels. An activate object opens the input with its decoder and hands both to a source;
 * a reader made from that source remembers the chosen media type and passes its reads back.
 * Decoding, conversion and closing run under the source's mutex, while an atomic flag reaches a
 * read that is already waiting. A reader needs SetCurrentMediaType to succeed before ReadSample
 * delivers pictures.
 */
#include "platform/mf/capture_devices.hpp"

#include "platform/mf/av_device_library.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace velmar::mf {
namespace {

// Guards added_devices, so devices can be added, removed and listed from different threads.
std::mutex added_mutex;
std::vector<std::shared_ptr<IMFActivate>> added_devices;

// Ties a media subtype to an FFmpeg pixel format. A nonzero bytes_per_pixel also serves as the
// test for whether a reader can hand the kind out.
struct PixelKind {
    Subtype subtype;
    AVPixelFormat av;   // what the reader hands out for this subtype
    int bytes_per_pixel;  // packed kinds only; 0 for the rest
};

// The kinds a decoder's output maps to; RGB32 and RGB24 are stored blue first.
constexpr PixelKind pixel_kinds[] = {
    {Subtype::MFVideoFormat_RGB32, AV_PIX_FMT_BGR0, 4},
    {Subtype::MFVideoFormat_RGB32, AV_PIX_FMT_BGRA, 4},
    {Subtype::MFVideoFormat_RGB24, AV_PIX_FMT_BGR24, 3},
    {Subtype::MFVideoFormat_YUY2, AV_PIX_FMT_YUYV422, 2},
    {Subtype::MFVideoFormat_NV12, AV_PIX_FMT_NV12, 0},
    {Subtype::MFVideoFormat_I420, AV_PIX_FMT_YUV420P, 0},
    {Subtype::MFVideoFormat_MJPG, AV_PIX_FMT_YUVJ422P, 0},
};

// Returns the first match, or null for a format outside the table, which native_type then reports
// as Subtype::Other.
const PixelKind* kind_of(AVPixelFormat format) {
    for (const auto& k : pixel_kinds)
        if (k.av == format) return &k;
    return nullptr;
}

// Rows of packed formats start on 4-byte boundaries, as capture strides do.
LONG stride_of(int bytes_per_pixel, int width) { return (bytes_per_pixel * width + 3) & ~3; }

class FfmpegReader;

// Raised by Flush and Shutdown; FFmpeg's blocking inputs poll it.
using InterruptFlag = std::atomic<bool>;

// FFmpeg gives up a blocking call when this returns nonzero. The flag is loaded and not cleared
// here, so that the loop in read() still finds it.
int interrupted(void* flag) { return static_cast<InterruptFlag*>(flag)->load() ? 1 : 0; }

// Relies on the BGR0 row standing first in the table; reordering the table would change what other
// formats are converted to.
const PixelKind& rgb32_kind() { return pixel_kinds[0]; }

// Owns the opened input and its decoder. It has to live in a shared_ptr, because
// CreateSourceReader calls shared_from_this.
class FfmpegSource final : public IMFMediaSource, public std::enable_shared_from_this<FfmpegSource> {
public:
    // Takes over `format` and `decoder`, which close() frees. `interrupt` must be the flag the
    // format's callback points at: that raw pointer does not keep it alive, this shared one does.
    FfmpegSource(AVFormatContext* format, AVCodecContext* decoder, int stream, std::shared_ptr<InterruptFlag> interrupt)
        : format_(format), decoder_(decoder), stream_(stream), interrupt_(std::move(interrupt)) {}
    ~FfmpegSource() override { close(); }

    HRESULT Shutdown() override {
        interrupt_->store(true);  // a read that waits for the device gives up first
        // A waiting read() holds this mutex, so the flag has to be raised before the lock is asked
        // for; the other way round, Shutdown would wait for the device.
        std::lock_guard lock(mutex_);
        close();
        return S_OK;
    }
    HRESULT CreateSourceReader(std::shared_ptr<IMFSourceReader>* reader) override;
    void interrupt() { interrupt_->store(true); }

    // The decoder's output as media type 0 and, when that is not a packed kind the reader hands
    // out as it is, RGB32 converted from it as type 1. False past the last type, or shut down.
    bool native_type(DWORD index, IMFMediaType* type, const PixelKind** packed = nullptr) {
        std::lock_guard lock(mutex_);
        if (!decoder_) return false;
        const bool mjpeg = decoder_->codec_id == AV_CODEC_ID_MJPEG;
        // MJPEG is recognised by codec, since its decoder's pixel format depends on the camera's
        // chroma sampling. The null kind also makes as_is false, which brings in the RGB32 type.
        const PixelKind* kind = mjpeg ? nullptr : kind_of(decoder_->pix_fmt);
        const bool as_is = kind && kind->bytes_per_pixel;
        // A YUYV422 decoder offers just index 0, as YUY2. An MJPEG one offers index 0 as MJPG and
        // index 1 as RGB32.
        if (index > (as_is ? 0u : 1u)) return false;
        if (index == 1) kind = &rgb32_kind();
        *type = IMFMediaType{};
        type->SetGUID(MFAttr::MF_MT_MAJOR_TYPE, MajorType::MFMediaType_Video);
        type->SetGUID(MFAttr::MF_MT_SUBTYPE, mjpeg && index == 0 ? Subtype::MFVideoFormat_MJPG
                                             : kind                ? kind->subtype
                                                                   : Subtype::Other);
        MFSetAttributeSize(type, MFAttr::MF_MT_FRAME_SIZE, decoder_->width, decoder_->height);
        if (kind && kind->bytes_per_pixel)
            type->SetUINT32(MFAttr::MF_MT_DEFAULT_STRIDE,
                            static_cast<UINT32>(stride_of(kind->bytes_per_pixel, decoder_->width)));
        // Null tells SetCurrentMediaType that the type is listed but cannot be delivered.
        if (packed) *packed = kind && kind->bytes_per_pixel ? kind : nullptr;
        return true;
    }

    // Decodes the next picture into `out` (packed `target`, rows `pitch` apart).
    HRESULT read(AVPixelFormat target, int bytes_per_pixel, DWORD* flags, LONGLONG* time,
                 std::shared_ptr<IMFSample>* out) {
        // Held for the whole read, waiting included, so native_type and a second reader wait too;
        // interrupt() takes no lock and still gets through.
        std::lock_guard lock(mutex_);
        if (!format_) return MF_E_SHUTDOWN;
        for (;;) {
            // The exchange clears the flag as it reads it, so one Flush ends one read and the next
            // waits again.
            if (interrupt_->exchange(false)) return MF_E_SHUTDOWN;
            // The decoder is asked before the input, because one packet may yield several
            // pictures; EAGAIN means it needs another packet.
            const int got = avcodec_receive_frame(decoder_, frame_);
            if (got == 0) break;
            if (got == AVERROR_EOF) {
                *flags |= MF_SOURCE_READERF_ENDOFSTREAM;
                return S_OK;
            }
            if (got != AVERROR(EAGAIN)) return E_FAIL;
            const int read = av_read_frame(format_, packet_);
            if (read == AVERROR(EAGAIN)) {
                // A device opened without blocking has no picture yet.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (read == AVERROR_EXIT) continue;  // interrupted: the flag ends the read above
            if (read == AVERROR_EOF) {
                // A null packet starts draining: the decoder gives out the pictures it still
                // holds, then AVERROR_EOF, which ends the read above with the end-of-stream flag
                // and no sample.
                avcodec_send_packet(decoder_, nullptr);
                continue;
            }
            if (read < 0) return E_FAIL;
            // Packets of other streams, such as a camera's sound, are dropped. The result is not
            // tested: after a rejected packet the loop goes on to the next one.
            if (packet_->stream_index == stream_) avcodec_send_packet(decoder_, packet_);
            av_packet_unref(packet_);
        }
        const int w = frame_->width, h = frame_->height;
        // Rows are padded to 4 bytes: 641 pixels of RGB24 take 1923 bytes, and (1923 + 3) & ~3
        // gives a pitch of 1924.
        const LONG pitch = stride_of(bytes_per_pixel, w);
        auto buffer = take_buffer(static_cast<std::size_t>(pitch) * h, pitch);
        // The context is reused while size and formats stay the same. Both sides have the same
        // size, so this changes the pixel format and scales nothing.
        scaler_ = sws_getCachedContext(scaler_, w, h, static_cast<AVPixelFormat>(frame_->format), w, h, target,
                                       SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler_) {
            av_frame_unref(frame_);
            return E_FAIL;
        }
        uint8_t* planes[4] = {buffer->data.data(), nullptr, nullptr, nullptr};
        int steps[4] = {pitch, 0, 0, 0};
        sws_scale(scaler_, frame_->data, frame_->linesize, 0, h, planes, steps);
        // Timestamps go from the stream's time base to 100-nanosecond units: with a base of
        // 1/1000000, a pts of 40000 becomes 400000. A picture without a pts gets 0.
        const AVRational base = format_->streams[stream_]->time_base;
        *time = frame_->pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(frame_->pts, base, AVRational{1, 10'000'000});
        av_frame_unref(frame_);
        auto sample = std::make_shared<IMFSample>();
        sample->buffers.push_back(buffer);
        sample->time = *time;
        *out = std::move(sample);
        return S_OK;
    }

private:
    // The last buffer again once nobody holds it, so steady reading allocates nothing.
    std::shared_ptr<MemoryBuffer2D> take_buffer(std::size_t bytes, LONG pitch) {
        // A use count above 1 means a sample still holds the buffer, and writing into it would
        // change pixels already handed out; a new size or pitch needs a new buffer as well.
        if (!spare_ || spare_.use_count() > 1 || spare_->data.size() != bytes || spare_->pitch != pitch)
            spare_ = std::make_shared<MemoryBuffer2D>(bytes, pitch);
        return spare_;
    }
    // The FFmpeg calls null the pointers they free, so the destructor can run this again after
    // Shutdown. A null format_ or decoder_ is also how read() and native_type() recognise a closed
    // source.
    void close() {
        if (scaler_) sws_freeContext(scaler_);
        scaler_ = nullptr;
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&decoder_);
        avformat_close_input(&format_);
    }

    std::mutex mutex_;
    AVFormatContext* format_;
    AVCodecContext* decoder_;
    int stream_;
    std::shared_ptr<InterruptFlag> interrupt_;  // the format context's interrupt callback reads it
    AVFrame* frame_ = av_frame_alloc();
    AVPacket* packet_ = av_packet_alloc();
    SwsContext* scaler_ = nullptr;
    std::shared_ptr<MemoryBuffer2D> spare_;
};

// Keeps its source alive. Readers of one source share its decoder, so a picture read by one does
// not reach another.
class FfmpegReader final : public IMFSourceReader {
public:
    explicit FfmpegReader(std::shared_ptr<FfmpegSource> source) : source_(std::move(source)) {}

    HRESULT GetNativeMediaType(DWORD stream, DWORD index, IMFMediaType* type) override {
        if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
        IMFMediaType first;
        // Type 0 exists while the source is open, so failing here means shut down, and a later
        // false means the index is past the last type.
        if (!source_->native_type(0, &first)) return MF_E_SHUTDOWN;
        return source_->native_type(index, type) ? S_OK : MF_E_NO_MORE_TYPES;
    }
    HRESULT SetCurrentMediaType(DWORD stream, const IMFMediaType& type) override {
        if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
        IMFMediaType native;
        const PixelKind* kind = nullptr;
        // Subtype and frame size decide the match; other attributes are ignored. For an MJPEG
        // camera, asking for MJPG matches index 0 and is refused for its null kind, while RGB32
        // matches index 1.
        for (DWORD i = 0; source_->native_type(i, &native, &kind); ++i) {
            if (type.subtype() != native.subtype() ||
                type.value_or_zero(MFAttr::MF_MT_FRAME_SIZE) != native.value_or_zero(MFAttr::MF_MT_FRAME_SIZE))
                continue;
            if (!kind) return MF_E_INVALIDMEDIATYPE;  // only packed types are handed out
            // Stores the source's own type rather than the caller's, so GetCurrentMediaType
            // reports the stride too.
            current_ = native;
            kind_ = kind;
            return S_OK;
        }
        return MF_E_INVALIDMEDIATYPE;
    }
    HRESULT GetCurrentMediaType(DWORD stream, IMFMediaType* type) override {
        if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
        if (kind_) {
            *type = current_;
            return S_OK;
        }
        // Before a type is set, this reports type 0, although ReadSample still refuses to read.
        return source_->native_type(0, type) ? S_OK : MF_E_SHUTDOWN;
    }
    HRESULT ReadSample(DWORD stream, DWORD, DWORD* actual_stream, DWORD* flags, LONGLONG* time,
                       std::shared_ptr<IMFSample>* sample) override {
        if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
        *actual_stream = 0;
        *flags = 0;
        *time = 0;
        sample->reset();
        if (!kind_) return MF_E_INVALIDMEDIATYPE;
        return source_->read(kind_->av, kind_->bytes_per_pixel, flags, time, sample);
    }
    HRESULT Flush(DWORD stream) override {
        if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
        // Takes no lock, since the read it should wake holds the source's mutex.
        source_->interrupt();
        return S_OK;
    }

private:
    std::shared_ptr<FfmpegSource> source_;
    IMFMediaType current_;
    const PixelKind* kind_ = nullptr;
};

// Defined after FfmpegReader because make_shared needs the complete class. The source keeps no
// pointer back to the reader, so no ownership cycle arises.
HRESULT FfmpegSource::CreateSourceReader(std::shared_ptr<IMFSourceReader>* reader) {
    *reader = std::make_shared<FfmpegReader>(shared_from_this());
    return S_OK;
}

// Holds just the strings needed to open the device, so listing devices opens none of them; each
// activation opens the input anew.
class FfmpegActivate final : public IMFActivate {
public:
    FfmpegActivate(std::string name, std::string format, std::string url)
        : name_(std::move(name)), format_(std::move(format)), url_(std::move(url)) {}

    HRESULT GetFriendlyName(std::string* name) const override {
        *name = name_;
        return S_OK;
    }
    HRESULT ActivateObject(std::shared_ptr<IMFMediaSource>* source) override {
        av_device_library();  // the device inputs (video4linux2, lavfi) are registered by it
        const AVInputFormat* input = av_find_input_format(format_.c_str());
        if (!input) return MF_E_UNSUPPORTED_BYTESTREAM_TYPE;
        AVFormatContext* context = avformat_alloc_context();
        if (!context) return E_OUTOFMEMORY;
        auto interrupt = std::make_shared<InterruptFlag>(false);
        // Set before opening, so the callback is already in place while avformat_open_input runs.
        context->interrupt_callback = AVIOInterruptCB{interrupted, interrupt.get()};
        // A camera that stalls must not hold its reader inside the driver: it is polled instead.
        if (format_ == "video4linux2") context->flags |= AVFMT_FLAG_NONBLOCK;
        // On failure avformat_open_input frees the context itself, so there is nothing to close
        // here.
        if (avformat_open_input(&context, url_.c_str(), input, nullptr) != 0) return MF_E_HW_MFT_FAILED_START_STREAMING;
        // A failed probe becomes -1, like a missing video stream, and ends in the shared cleanup
        // below.
        const int stream = avformat_find_stream_info(context, nullptr) < 0
                               ? -1
                               : av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = stream < 0 ? nullptr : avcodec_find_decoder(context->streams[stream]->codecpar->codec_id);
        AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
        // The null test has to come first: without a decoder, `stream` may be -1 and must not
        // index the streams.
        if (!decoder || avcodec_parameters_to_context(decoder, context->streams[stream]->codecpar) < 0 ||
            avcodec_open2(decoder, codec, nullptr) != 0) {
            avcodec_free_context(&decoder);
            avformat_close_input(&context);
            return MF_E_INVALIDMEDIATYPE;
        }
        *source = std::make_shared<FfmpegSource>(context, decoder, stream, std::move(interrupt));
        return S_OK;
    }

private:
    std::string name_, format_, url_;
};

}  // namespace

std::shared_ptr<IMFActivate> make_ffmpeg_capture_device(std::string friendly_name, std::string input_format,
                                                        std::string url) {
    return std::make_shared<FfmpegActivate>(std::move(friendly_name), std::move(input_format), std::move(url));
}

void add_capture_device(std::shared_ptr<IMFActivate> device) {
    std::lock_guard lock(added_mutex);
    added_devices.push_back(std::move(device));
}

void remove_capture_device(const IMFActivate* device) {
    // Matches by address; a pointer that is not in the list removes nothing.
    std::lock_guard lock(added_mutex);
    std::erase_if(added_devices, [device](const auto& d) { return d.get() == device; });
}

HRESULT MFEnumDeviceSources(std::vector<std::shared_ptr<IMFActivate>>* devices) {
    devices->clear();
    // Comes before av_find_input_format, because opening the library is what registers
    // video4linux2.
    const AvDeviceLibrary& library = av_device_library();
    const AVInputFormat* v4l2 = library.loaded() ? av_find_input_format("video4linux2") : nullptr;
    if (v4l2) {
        AVDeviceInfoList* list = nullptr;
        // A failed query adds no devices, but the added ones below are still listed.
        if (library.list_input_sources(v4l2, &list) >= 0 && list) {
            for (int i = 0; i < list->nb_devices; ++i) {
                const AVDeviceInfo* info = list->devices[i];
                // The description may be null; the device name then serves as the label. It is in
                // either case what gets opened.
                const char* name = info->device_description ? info->device_description : info->device_name;
                devices->push_back(make_ffmpeg_capture_device(name, "video4linux2", info->device_name));
            }
        }
        // The names were copied into strings above, so the list can go.
        library.free_list_devices(&list);
    }
    // Locked after the device query, so add and remove do not wait for it.
    std::lock_guard lock(added_mutex);
    devices->insert(devices->end(), added_devices.begin(), added_devices.end());
    return S_OK;
}

HRESULT MFCreateSourceReaderFromMediaSource(const std::shared_ptr<IMFMediaSource>& source,
                                            std::shared_ptr<IMFSourceReader>* reader) {
    if (!source) return E_INVALIDARG;
    return source->CreateSourceReader(reader);
}

}  // namespace velmar::mf
