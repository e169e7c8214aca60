/*
 * Encodes RGB32 pictures and PCM or float sound with FFmpeg and muxes them into one file. Streams
 * are added and given input types first; BeginWriting then opens the encoders and writes the
 * header, WriteSample feeds samples, and Finalize drains the encoders and writes the trailer.
 * Pictures go through a colour conversion straight to their encoder, while sound passes through a
 * queue that cuts it into encoder-sized frames. Both paths end in encode(), which sends the
 * packets to the shared muxer.
 */
#include "platform/mf/sink_writer.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace velmar::mf {

namespace {
constexpr int max_encoder_threads = 4;
}  // namespace

// Hands out the storage itself, not a copy. Either length pointer may be null, `data` may not.
HRESULT MemoryBuffer::Lock(BYTE** data, DWORD* max_length, DWORD* current_length) {
    *data = data_.data();
    if (max_length) *max_length = static_cast<DWORD>(data_.size());
    if (current_length) *current_length = length_;
    return S_OK;
}

HRESULT MemoryBuffer::SetCurrentLength(DWORD length) {
    // The length may not pass the allocation: with 100 bytes, 100 is accepted, while 101 is
    // refused and leaves the old length.
    if (length > data_.size()) return E_INVALIDARG;
    length_ = length;
    return S_OK;
}

// Turns a failed allocation into a result code, so callers that check codes need not catch.
HRESULT MFCreateMemoryBuffer(DWORD max_length, std::shared_ptr<MemoryBuffer>* buffer) {
    try {
        *buffer = std::make_shared<MemoryBuffer>(max_length);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT MFCopyImage(BYTE* dst, LONG dst_step, const BYTE* src, LONG src_step, DWORD row_bytes, DWORD rows) {
    // One block copy is right only when neither side has padding. With 12-byte rows and steps of
    // 16, the loop below copies 12 bytes a row and leaves the destination's padding alone.
    if (dst_step == src_step && static_cast<DWORD>(dst_step) == row_bytes) {
        std::memcpy(dst, src, static_cast<std::size_t>(row_bytes) * rows);
        return S_OK;
    }
    // The offsets are signed, so a negative step walks upwards through a bottom-up image from its
    // top row.
    for (DWORD r = 0; r < rows; ++r) std::memcpy(dst + std::ptrdiff_t(r) * dst_step, src + std::ptrdiff_t(r) * src_step, row_bytes);
    return S_OK;
}

HRESULT MediaSample::AddBuffer(std::shared_ptr<MemoryBuffer> buffer) {
    // Refusing null here lets WriteSample dereference the first buffer without a test.
    if (!buffer) return E_INVALIDARG;
    buffers_.push_back(std::move(buffer));
    return S_OK;
}

HRESULT MFCreateSample(std::shared_ptr<MediaSample>* sample) {
    *sample = std::make_shared<MediaSample>();
    return S_OK;
}

namespace {

// The unit of sample times, as a time base for rescaling.
constexpr AVRational hundred_ns{1, 10'000'000};

// The state of one output stream. Video uses the scaler, last_pts and the size; audio uses the
// queue, the planes and next_pts. `stream` belongs to the format context, so the destructor leaves
// it alone.
struct Stream {
    bool video = false;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    bool has_input = false;
    bool float_input = false;  // audio: float planar samples, else 16-bit interleaved
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    AVAudioFifo* fifo = nullptr;
    std::vector<float> planes[2];
    std::int64_t next_pts = AV_NOPTS_VALUE;  // audio: in samples
    std::int64_t last_pts = AV_NOPTS_VALUE;  // video
    int width = 0, height = 0;  // video: the input's size; the encoder's is rounded up to even

    // Also runs for a half-built stream when AddStream returns early; the three FFmpeg calls made
    // without a test accept null.
    ~Stream() {
        sws_freeContext(scaler);
        if (fifo) av_audio_fifo_free(fifo);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
    }
};

class FfmpegSinkWriter final : public IMFSinkWriter {
public:
    explicit FfmpegSinkWriter(AVFormatContext* format) : format_(format) {}
    ~FfmpegSinkWriter() override {
        // Finalize needs the encoders and the open file, so it has to run before the streams are
        // cleared.
        if (writing_) Finalize();
        streams_.clear();
        // Closes a file left open when the header could not be written; after Finalize, pb is
        // already null.
        if (format_ && format_->pb && !(format_->oformat->flags & AVFMT_NOFILE)) avio_closep(&format_->pb);
        avformat_free_context(format_);
        av_packet_free(&packet_);
    }

    HRESULT AddStream(const IMFMediaType& output, DWORD* index) override {
        // The header describes a fixed set of streams, so none can join once writing has begun.
        if (began_) return E_FAIL;
        auto s = std::make_unique<Stream>();
        const Subtype subtype = output.subtype();
        if (output.major_type() == MajorType::MFMediaType_Video && subtype == Subtype::MFVideoFormat_H264) {
            // Asked for by name because the "profile" and "preset" options below are set in this
            // encoder's own terms.
            const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
            if (!codec) return MF_E_INVALIDMEDIATYPE;
            s->video = true;
            s->encoder = avcodec_alloc_context3(codec);
            const UINT64 size = output.value_or_zero(MFAttr::MF_MT_FRAME_SIZE);
            const UINT64 rate = output.value_or_zero(MFAttr::MF_MT_FRAME_RATE);
            // Both halves come from one 64-bit value: 30000 << 32 | 1001 gives 30000/1001 frames a
            // second.
            const int num = static_cast<int>(rate >> 32), den = static_cast<int>(rate & 0xFFFFFFFFu);
            s->width = static_cast<int>(size >> 32);
            s->height = static_cast<int>(size & 0xFFFFFFFFu);
            // A missing attribute reads as 0, so this also catches an absent size or rate.
            // write_video later divides by the height.
            if (s->width <= 0 || s->height <= 0 || num <= 0 || den <= 0) return MF_E_INVALIDMEDIATYPE;
            // 4:2:0 pictures have even sides: an odd frame gets one more column or row.
            s->encoder->width = (s->width + 1) & ~1;
            s->encoder->height = (s->height + 1) & ~1;
            s->encoder->framerate = AVRational{num, den};
            // The inverse of the rate, so one tick is one frame and video timestamps count frames.
            s->encoder->time_base = AVRational{den, num};
            s->encoder->pix_fmt = AV_PIX_FMT_YUV420P;
            s->encoder->bit_rate = static_cast<std::int64_t>(output.value_or_zero(MFAttr::MF_MT_AVG_BITRATE));
            s->encoder->sample_aspect_ratio = AVRational{1, 1};
            const char* profile = nullptr;
            // These are H.264 profile numbers; another value, or none, leaves the choice to the
            // encoder.
            switch (output.value_or_zero(MFAttr::MF_MT_MPEG2_PROFILE)) {
            case 100: profile = "high"; break;
            case 77: profile = "main"; break;
            case 66: profile = "baseline"; break;
            default: break;
            }
            if (profile) av_opt_set(s->encoder->priv_data, "profile", profile, 0);
            // Recording runs live: the encoder has to keep up with the frames.
            av_opt_set(s->encoder->priv_data, "preset", "veryfast", 0);
            // Each frame thread holds its own pictures and lookahead: on many cores the default
            // (1.5 per core) costs hundreds of MB at 1080p for no gain in a live recording.
            s->encoder->thread_count = max_encoder_threads;
        } else if (output.major_type() == MajorType::MFMediaType_Audio && subtype == Subtype::MFAudioFormat_AAC) {
            const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
            if (!codec) return MF_E_INVALIDMEDIATYPE;
            s->encoder = avcodec_alloc_context3(codec);
            const int channels = static_cast<int>(output.value_or_zero(MFAttr::MF_MT_AUDIO_NUM_CHANNELS));
            const int rate = static_cast<int>(output.value_or_zero(MFAttr::MF_MT_AUDIO_SAMPLES_PER_SECOND));
            // The two-element plane arrays in Stream and write_audio rely on this limit.
            if ((channels != 1 && channels != 2) || rate <= 0) return MF_E_INVALIDMEDIATYPE;
            av_channel_layout_default(&s->encoder->ch_layout, channels);
            s->encoder->sample_rate = rate;
            // Planar float is what the encoder is fed; write_audio converts 16-bit input to it.
            s->encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
            // One tick is one sample, so encode_fifo can advance timestamps by sample counts.
            s->encoder->time_base = AVRational{1, rate};
            // The attribute is in bytes and FFmpeg wants bits: 16000 bytes a second become 128000
            // bits.
            s->encoder->bit_rate = static_cast<std::int64_t>(output.value_or_zero(MFAttr::MF_MT_AUDIO_AVG_BYTES_PER_SECOND)) * 8;
        } else {
            return MF_E_INVALIDMEDIATYPE;
        }
        // Some containers, MP4 among them, keep codec headers apart from the packets. The flag has
        // to be set before the encoder is opened in BeginWriting.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) s->encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // Created after the checks above, so a refused type leaves no empty stream in the file.
        s->stream = avformat_new_stream(format_, nullptr);
        if (!s->stream) return E_OUTOFMEMORY;
        *index = static_cast<DWORD>(streams_.size());
        streams_.push_back(std::move(s));
        return S_OK;
    }

    HRESULT SetInputMediaType(DWORD index, const IMFMediaType& input, const MFAttributes*) override {
        if (index >= streams_.size()) return MF_E_INVALIDSTREAMNUMBER;
        Stream& s = *streams_[index];
        if (s.video) {
            const UINT64 size = input.value_or_zero(MFAttr::MF_MT_FRAME_SIZE);
            // Nothing is resized, so the input has to match the size given to AddStream, before
            // its rounding to even.
            if (input.subtype() != Subtype::MFVideoFormat_RGB32 || static_cast<int>(size >> 32) != s.width ||
                static_cast<int>(size & 0xFFFFFFFFu) != s.height)
                return MF_E_INVALIDMEDIATYPE;
        } else {
            const bool is_float = input.subtype() == Subtype::MFAudioFormat_FloatPlanar;
            // Sound is neither resampled nor remixed: rate and channel count must equal the
            // encoder's, with 32 bits for planar float and 16 for PCM.
            if ((input.subtype() != Subtype::MFAudioFormat_PCM && !is_float) ||
                input.value_or_zero(MFAttr::MF_MT_AUDIO_BITS_PER_SAMPLE) != (is_float ? 32u : 16u) ||
                static_cast<int>(input.value_or_zero(MFAttr::MF_MT_AUDIO_NUM_CHANNELS)) != s.encoder->ch_layout.nb_channels ||
                static_cast<int>(input.value_or_zero(MFAttr::MF_MT_AUDIO_SAMPLES_PER_SECOND)) != s.encoder->sample_rate)
                return MF_E_INVALIDMEDIATYPE;
            s.float_input = is_float;
        }
        s.has_input = true;
        return S_OK;
    }

    HRESULT BeginWriting() override {
        if (began_) return E_FAIL;
        // Set before the steps that can fail, so a failed start cannot be tried again on encoders
        // that are already open.
        began_ = true;
        for (auto& s : streams_) {
            // A stream without an input type fails the whole start. The parameters are copied
            // after opening, because opening fills in the codec headers.
            if (!s->has_input || avcodec_open2(s->encoder, s->encoder->codec, nullptr) != 0 ||
                avcodec_parameters_from_context(s->stream->codecpar, s->encoder) < 0)
                return MF_E_INVALIDMEDIATYPE;
            // Just a wish: avformat_write_header may pick another base, which is why encode()
            // rescales each packet.
            s->stream->time_base = s->encoder->time_base;
            s->frame = av_frame_alloc();
            s->frame->format = s->encoder->pix_fmt;
            if (s->video) {
                s->frame->format = AV_PIX_FMT_YUV420P;
                s->frame->width = s->encoder->width;
                s->frame->height = s->encoder->height;
            } else {
                s->frame->format = AV_SAMPLE_FMT_FLTP;
                // A frame_size of 0 means the encoder takes any number of samples; 1024 is used
                // then.
                s->frame->nb_samples = s->encoder->frame_size > 0 ? s->encoder->frame_size : 1024;
                av_channel_layout_copy(&s->frame->ch_layout, &s->encoder->ch_layout);
                s->frame->sample_rate = s->encoder->sample_rate;
                // Room for four frames to begin with; av_audio_fifo_write enlarges the queue when
                // more arrives.
                s->fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, s->encoder->ch_layout.nb_channels, s->frame->nb_samples * 4);
            }
            // Allocates from the format and dimensions set above, so it has to come after them.
            if (av_frame_get_buffer(s->frame, 0) < 0) return E_OUTOFMEMORY;
        }
        // Formats marked AVFMT_NOFILE do their own output and get no file opened here.
        if (!(format_->oformat->flags & AVFMT_NOFILE) && avio_open(&format_->pb, format_->url, AVIO_FLAG_WRITE) < 0)
            return E_ACCESS_DENIED_FILE;
        if (avformat_write_header(format_, nullptr) < 0) return E_FAIL;
        // Set once the header is written, so Finalize never writes a trailer to a file without
        // one.
        writing_ = true;
        return S_OK;
    }

    HRESULT WriteSample(DWORD index, const MediaSample& sample) override {
        if (!writing_) return MF_E_NOT_INITIALIZED;
        if (index >= streams_.size()) return MF_E_INVALIDSTREAMNUMBER;
        if (sample.buffers().empty()) return E_INVALIDARG;
        Stream& s = *streams_[index];
        const MemoryBuffer& buffer = *sample.buffers().front();
        return s.video ? write_video(s, buffer, sample.time()) : write_audio(s, buffer, sample.time());
    }

    // Checks the index and discards nothing; queued sound stays for the next write or for
    // Finalize.
    HRESULT Flush(DWORD index) override { return index < streams_.size() ? S_OK : MF_E_INVALIDSTREAMNUMBER; }

    HRESULT Finalize() override {
        if (!writing_) return MF_E_NOT_INITIALIZED;
        // Cleared first, so a second call, or the destructor's, does not write another trailer.
        writing_ = false;
        HRESULT result = S_OK;
        for (auto& s : streams_) {
            // The queue's remainder goes in before the null frame below, since an encoder takes no
            // more frames once draining has begun. A failure is remembered, but the other streams
            // and the trailer are still written.
            if (!s->video && av_audio_fifo_size(s->fifo) > 0 && FAILED(encode_fifo(*s, true))) result = E_FAIL;
            if (FAILED(encode(*s, nullptr))) result = E_FAIL;
        }
        if (av_write_trailer(format_) < 0) result = E_FAIL;
        if (!(format_->oformat->flags & AVFMT_NOFILE)) avio_closep(&format_->pb);
        return result;
    }

private:
    static constexpr HRESULT E_ACCESS_DENIED_FILE = make_hresult(0x80070005u);

    // Repeats the last column and row of a w x h picture into the even-sided frame around it; the
    // chroma planes already cover it (their size rounds up).
    static void pad_luma(AVFrame& frame, int w, int h) {
        // A 5x3 picture sits in a 6x4 frame: column 5 repeats column 4 in rows 0 to 2, then row 3
        // repeats all 6 bytes of row 2. Columns come first, so that the corner is filled too.
        uint8_t* luma = frame.data[0];
        const int step = frame.linesize[0];
        if (frame.width > w)
            for (int y = 0; y < h; ++y) luma[y * step + w] = luma[y * step + w - 1];
        if (frame.height > h) std::memcpy(luma + h * step, luma + (h - 1) * step, static_cast<std::size_t>(frame.width));
    }

    HRESULT write_video(Stream& s, const MemoryBuffer& buffer, LONGLONG time) {
        const int w = s.width, h = s.height;
        // The row step follows from the buffer's current length: 8294400 bytes over 1080 rows give
        // 7680, exactly 1920 pixels of 4 bytes. A larger step means padded rows; a smaller one is
        // refused.
        const DWORD step = buffer.current_length() / static_cast<DWORD>(h);
        if (step < static_cast<DWORD>(w) * 4) return E_INVALIDARG;
        // The encoder may still hold the previous picture; this gives the frame a fresh buffer in
        // that case instead of overwriting it.
        if (av_frame_make_writable(s.frame) < 0) return E_OUTOFMEMORY;
        // Uses the input's size on both sides, not the encoder's, so nothing is stretched;
        // pad_luma fills the extra column or row.
        s.scaler = sws_getCachedContext(s.scaler, w, h, AV_PIX_FMT_BGR0, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                        nullptr, nullptr, nullptr);
        if (!s.scaler) return E_FAIL;
        const uint8_t* src[4] = {buffer.data(), nullptr, nullptr, nullptr};
        const int src_step[4] = {static_cast<int>(step), 0, 0, 0};
        sws_scale(s.scaler, src, src_step, 0, h, s.frame->data, s.frame->linesize);
        pad_luma(*s.frame, w, h);
        // Rounds to the nearest frame: at 30 frames a second, a time of 333333 is 0.999999 ticks
        // and becomes 1, where truncation would put it in slot 0.
        std::int64_t pts = av_rescale_q_rnd(time, hundred_ns, s.encoder->time_base,
                                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
        // Two samples in one frame slot would be refused by the muxer: the later one moves on.
        if (s.last_pts != AV_NOPTS_VALUE && pts <= s.last_pts) pts = s.last_pts + 1;
        // Keeps the moved value, so a run of samples in one slot spreads out: 5, 5, 5 becomes 5,
        // 6, 7.
        s.last_pts = pts;
        s.frame->pts = pts;
        return encode(s, s.frame);
    }

    HRESULT write_audio(Stream& s, const MemoryBuffer& buffer, LONGLONG time) {
        const int channels = s.encoder->ch_layout.nb_channels;
        const unsigned sample_bytes = s.float_input ? 4u : 2u;
        // Samples per channel: 4096 bytes of 16-bit stereo are 1024. An incomplete sample at the
        // end is left out.
        const std::size_t samples = buffer.current_length() / (sample_bytes * static_cast<unsigned>(channels));
        if (samples == 0) return S_OK;
        // The first sample's time sets the start: 5000000 at 48000 Hz is sample 24000. Later times
        // are not looked at; timestamps then follow from the number of samples encoded.
        if (s.next_pts == AV_NOPTS_VALUE) s.next_pts = av_rescale(time, s.encoder->sample_rate, 10'000'000);
        void* planes[2];
        if (s.float_input) {
            // The encoder's own layout: the planes go into the queue as they are.
            for (int c = 0; c < channels; ++c)
                planes[c] = const_cast<BYTE*>(buffer.data()) + static_cast<std::size_t>(c) * samples * sizeof(float);
        } else {
            // Splits interleaved samples into planes: in stereo, sample 3 of the second channel is
            // pcm[7]. Dividing by 32768 maps -32768 to -1.0.
            const auto* pcm = reinterpret_cast<const std::int16_t*>(buffer.data());
            for (int c = 0; c < channels; ++c) {
                s.planes[c].resize(samples);
                for (std::size_t i = 0; i < samples; ++i) s.planes[c][i] = pcm[i * channels + c] / 32768.0f;
                planes[c] = s.planes[c].data();
            }
        }
        // The queue copies the samples, so neither the caller's buffer nor the planes are needed
        // afterwards.
        if (av_audio_fifo_write(s.fifo, planes, static_cast<int>(samples)) < static_cast<int>(samples)) return E_OUTOFMEMORY;
        return encode_fifo(s, false);
    }

    // Encodes whole frames from the queue; with `last`, also the rest, padded with silence.
    HRESULT encode_fifo(Stream& s, bool last) {
        const int frame_size = s.frame->nb_samples;
        // What does not fill a frame waits for the next write: of 1500 samples with frames of
        // 1024, 476 stay. With `last` they go out too, followed by 548 zeros.
        while (av_audio_fifo_size(s.fifo) >= frame_size || (last && av_audio_fifo_size(s.fifo) > 0)) {
            if (av_frame_make_writable(s.frame) < 0) return E_OUTOFMEMORY;
            const int got = av_audio_fifo_read(s.fifo, reinterpret_cast<void**>(s.frame->data), frame_size);
            for (int c = 0; c < s.encoder->ch_layout.nb_channels && got < frame_size; ++c)
                std::memset(s.frame->data[c] + got * sizeof(float), 0, (frame_size - got) * sizeof(float));
            // Timestamps advance by whole frames, so frames follow each other without gaps.
            s.frame->pts = s.next_pts;
            s.next_pts += frame_size;
            if (HRESULT hr = encode(s, s.frame); FAILED(hr)) return hr;
        }
        return S_OK;
    }

    HRESULT encode(Stream& s, AVFrame* frame) {
        // A null frame starts draining, after which the loop runs until AVERROR_EOF. With a real
        // frame it ends at EAGAIN, perhaps without a packet, since the encoder may hold pictures
        // back.
        if (avcodec_send_frame(s.encoder, frame) < 0) return E_FAIL;
        for (;;) {
            const int got = avcodec_receive_packet(s.encoder, packet_);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return S_OK;
            if (got < 0) return E_FAIL;
            // The container's edit list ends after the last packet's duration: one frame each.
            if (s.video && packet_->duration <= 0) packet_->duration = 1;
            // From encoder ticks to the muxer's: with bases of 1/30 and 1/15360, tick 1 becomes
            // 512.
            av_packet_rescale_ts(packet_, s.encoder->time_base, s.stream->time_base);
            packet_->stream_index = s.stream->index;
            // Orders the packets of the streams by time. It takes over the packet's data and
            // leaves packet_ blank, so the packet is reused without an unref.
            if (av_interleaved_write_frame(format_, packet_) < 0) return E_FAIL;
        }
    }

    AVFormatContext* format_;
    AVPacket* packet_ = av_packet_alloc();
    std::vector<std::unique_ptr<Stream>> streams_;
    // Set by the first BeginWriting and never reset, whereas writing_ holds only from the written
    // header until Finalize.
    bool began_ = false;
    bool writing_ = false;
};

}  // namespace

HRESULT MFCreateSinkWriterFromURL(const std::string& path, void* byte_stream, const MFAttributes*,
                                  std::unique_ptr<IMFSinkWriter>* writer) {
    // Output goes to a path; a caller's byte stream is refused rather than ignored.
    if (byte_stream) return E_INVALIDARG;
    AVFormatContext* format = nullptr;
    // The container is chosen from the path's extension. The file itself is not opened until
    // BeginWriting, so a path that cannot be written shows up there.
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str()) < 0 || !format)
        return MF_E_UNSUPPORTED_BYTESTREAM_TYPE;
    *writer = std::make_unique<FfmpegSinkWriter>(format);
    return S_OK;
}

}  // namespace velmar::mf
