/*
 * Encodes frames into one file through a Media Foundation sink writer. The constructor describes a
 * stream twice, as encoded output and as raw input, and then begins writing. After that,
 * write_video() and write_audio() copy the caller's bytes into a media buffer, stamp it with a
 * time and duration in units of 100 ns and pass it on, until the destructor finalizes the file.
 * Callers address streams by position, which the stream vectors translate into the sink writer's
 * own index. The buffers are reused between calls without a lock, so callers must keep writes from
 * overlapping.
 */
#include "capture/file_sink/video_writer.hpp"

#include "media/core/media_logger.hpp"

#include <cstring>
#include <iostream>

namespace velmar::vosk::win {
namespace {

using namespace velmar::mf;

// Profile and scan mode are tried from the best down, as encoders refuse what they lack.
bool set_first(IMFMediaType& type, MFAttr key, std::initializer_list<std::pair<UINT32, const char*>> choices) {
    for (const auto& [value, name] : choices) {
        if (SUCCEEDED(type.SetUINT32(key, value))) {
            std::cout << name << '\n';
            return true;
        }
    }
    return false;
}

// Null means that every offered profile or every scan mode was refused; the constructor then goes
// on without a video stream.
std::unique_ptr<IMFMediaType> video_output_type(const media::VideoInfo& info) {
    auto type = std::make_unique<IMFMediaType>();
    type->SetGUID(MFAttr::MF_MT_MAJOR_TYPE, MajorType::MFMediaType_Video);
    type->SetGUID(MFAttr::MF_MT_SUBTYPE, Subtype::MFVideoFormat_H264);
    if (!set_first(*type, MFAttr::MF_MT_MPEG2_PROFILE, {{100, "High Profile"}, {77, "Main Profile"}, {66, "Base Profile"}}))
        return nullptr;
    if (!set_first(*type, MFAttr::MF_MT_INTERLACE_MODE,
                   {{MFVideoInterlace_Progressive, "Video Progressive"},
                    {MFVideoInterlace_FieldInterleavedLowerFirst, "Video Interleaved Lower First"},
                    {MFVideoInterlace_FieldInterleavedUpperFirst, "Video Interleaved Upper First"}}))
        return nullptr;
    MFSetAttributeSize(type.get(), MFAttr::MF_MT_FRAME_SIZE, static_cast<UINT32>(info.dimension.width),
                       static_cast<UINT32>(info.dimension.height));
    // The time base is seconds per frame, so the frame rate is its inverse: 1/30 is passed as
    // 30/1.
    MFSetAttributeRatio(type.get(), MFAttr::MF_MT_FRAME_RATE, info.time_base_den, info.time_base_num);
    type->SetUINT32(MFAttr::MF_MT_AVG_BITRATE, info.bit_rate);
    MFSetAttributeRatio(type.get(), MFAttr::MF_MT_PIXEL_ASPECT_RATIO, 1, 1);
    return type;
}

// RGB32 means four bytes per pixel with blue first, the order that `swap_red_blue` makes out of
// RGBA data.
IMFMediaType video_input_type(const media::VideoInfo& info) {
    IMFMediaType type;
    type.SetGUID(MFAttr::MF_MT_MAJOR_TYPE, MajorType::MFMediaType_Video);
    type.SetGUID(MFAttr::MF_MT_SUBTYPE, Subtype::MFVideoFormat_RGB32);
    type.SetUINT32(MFAttr::MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);
    MFSetAttributeSize(&type, MFAttr::MF_MT_FRAME_SIZE, static_cast<UINT32>(info.dimension.width),
                       static_cast<UINT32>(info.dimension.height));
    MFSetAttributeRatio(&type, MFAttr::MF_MT_PIXEL_ASPECT_RATIO, 1, 1);
    return type;
}

// Builds either side of an audio stream from the same info, so sample rate and channel count agree
// between the raw input and the AAC output.
IMFMediaType audio_type(const media::AudioInfo& info, bool output) {
    // The engine's float planar samples go to the encoder as they are.
    const bool float_input = !output && info.format == media::StereoFloatPlanar;
    IMFMediaType type;
    check_hr(type.SetGUID(MFAttr::MF_MT_MAJOR_TYPE, MajorType::MFMediaType_Audio));
    check_hr(type.SetGUID(MFAttr::MF_MT_SUBTYPE, output        ? Subtype::MFAudioFormat_AAC
                                                 : float_input ? Subtype::MFAudioFormat_FloatPlanar
                                                               : Subtype::MFAudioFormat_PCM));
    // The AAC side is given 16 bits even when its input is 32-bit float.
    check_hr(type.SetUINT32(MFAttr::MF_MT_AUDIO_BITS_PER_SAMPLE, float_input ? 32 : 16));
    check_hr(type.SetUINT32(MFAttr::MF_MT_AUDIO_SAMPLES_PER_SECOND, info.sample_rate));
    check_hr(type.SetUINT32(MFAttr::MF_MT_AUDIO_NUM_CHANNELS, info.format.channels));
    // The attribute counts bytes, so 160000 bits per second becomes 20000.
    if (output) check_hr(type.SetUINT32(MFAttr::MF_MT_AUDIO_AVG_BYTES_PER_SECOND, info.bit_rate / 8));
    return type;
}

}  // namespace

// Streams must be added and given their input types before BeginWriting(). Audio streams are added
// in the order of `audio_`, and a refused one throws instead of leaving a gap, so one index fits
// both `audio_` and `audio_streams_` in write_audio().
VideoWriter::VideoWriter(std::string_view path, const media::VideoInfo& video, const std::vector<media::AudioInfo>& audio)
    : video_(video), audio_(audio) {
    const std::string file(path);
    MFAttributes attributes;
    // With throttling on, WriteSample() may block the caller while the encoder catches up.
    attributes.SetUINT32(MFAttr::MF_SINK_WRITER_DISABLE_THROTTLING, 1);
    // If creation with the attribute fails, a second attempt is made without it; the file counts
    // as unopened when that fails too.
    if (SUCCEEDED(MFCreateSinkWriterFromURL(file, nullptr, &attributes, &writer_)))
        std::cout << "Disabling Throttling Set\n";
    else if (FAILED(MFCreateSinkWriterFromURL(file, nullptr, nullptr, &writer_)))
        writer_.reset();
    if (!writer_) {
        media::media_logger()->error("Cannot Open Recording File {}", file);
        return;
    }

    // A refused video stream does not stop the recording, since audio can still be written. The
    // sink writer exists in that case, so write_video() throws for index 0 instead of answering
    // false.
    if (auto output = video_output_type(video_)) {
        DWORD index = 0;
        if (SUCCEEDED(writer_->AddStream(*output, &index)) &&
            SUCCEEDED(writer_->SetInputMediaType(index, video_input_type(video_), nullptr)))
            video_streams_.push_back(index);
    }
    try {
        for (const auto& info : audio_) {
            DWORD index = 0;
            check_hr(writer_->AddStream(audio_type(info, true), &index));
            check_hr(writer_->SetInputMediaType(index, audio_type(info, false), nullptr));
            audio_streams_.push_back(index);
        }
    } catch (const HrError& e) {
        std::cerr << e.what() << '\n';
        throw std::runtime_error("Error in AInfos");
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        throw std::runtime_error("Error in AInfos Excecption");
    }
    if (video_streams_.empty()) media::media_logger()->error("Recording Without Video {} {}x{}", file, video.dimension.width, video.dimension.height);
    // The stream lists are emptied along with the writer, so later writes behave just as they do
    // for a file that could not be opened.
    if (FAILED(writer_->BeginWriting())) {
        media::media_logger()->error("Cannot Open Recording File {}", file);
        writer_.reset();
        video_streams_.clear();
        audio_streams_.clear();
    }
}

// Finalize() comes last because the sink writer takes no samples after it.
VideoWriter::~VideoWriter() {
    if (!writer_) return;
    for (DWORD index : video_streams_) writer_->Flush(index);
    for (DWORD index : audio_streams_) writer_->Flush(index);
    writer_->Finalize();
}

bool VideoWriter::write_video(const utils::Image& image, std::uint64_t timestamp, std::uint32_t index,
                              bool swap_red_blue) {
    // There is at most one video stream, so 0 is the one valid index. Without a sink writer it
    // answers false, while a higher index throws in either case.
    if (index >= 1 || index >= video_streams_.size()) {
        if (!writer_ && index < 1) return false;
        throw std::out_of_range("Video Stream Index out of range");
    }
    image.check_buffer();
    const std::uint64_t step = image.meta.row_step;
    const std::uint64_t height = image.meta.size.height;
    const std::uint64_t bytes = step * height;
    // Buffer lengths are DWORDs; this bound is what lets the casts below keep their value.
    if (bytes == 0 || bytes > 0xFFFFFFFFu) return false;
    // A use count above 1 means someone still holds the last frame's buffer, and writing into it
    // would alter that frame, so a new one is made. The length must match exactly: 1080 rows with
    // a step of 7680 need 8294400 bytes.
    if (!video_buffer_ || video_buffer_.use_count() > 1 || video_buffer_->current_length() != bytes) {
        if (FAILED(MFCreateMemoryBuffer(static_cast<DWORD>(bytes), &video_buffer_))) return false;
    }
    BYTE* target = nullptr;
    if (FAILED(video_buffer_->Lock(&target, nullptr, nullptr))) return false;
    if (swap_red_blue) {
        const std::uint8_t* source = image.data.data();
        // Rows are treated as one run of 4-byte pixels, row padding included. The bytes 10 20 30
        // 255 become 30 20 10 255, and the condition leaves out an incomplete group at the end.
        for (std::uint64_t i = 0; i + 3 < bytes; i += 4) {
            target[i] = source[i + 2];
            target[i + 1] = source[i + 1];
            target[i + 2] = source[i];
            target[i + 3] = source[i + 3];
        }
    } else if (FAILED(MFCopyImage(target, static_cast<LONG>(step), image.data.data(), static_cast<LONG>(step),
                                  static_cast<DWORD>(step), static_cast<DWORD>(height)))) {
        return false;
    }
    video_buffer_->Unlock();
    // A new memory buffer has a current length of 0, so the sample would count as empty without
    // this. The reuse check above also compares against this length.
    if (FAILED(video_buffer_->SetCurrentLength(static_cast<DWORD>(bytes)))) return false;
    MediaSample sample;
    // Times ten turns microseconds into units of 100 ns: 2000 becomes 20000, which is 2 ms.
    if (FAILED(sample.AddBuffer(video_buffer_)) || FAILED(sample.SetSampleTime(static_cast<LONGLONG>(timestamp * 10))))
        return false;
    // Multiplying before dividing keeps the precision: a time base of 1/30 gives 10000000 / 30 =
    // 333333. A zero denominator gives a duration of 0 instead of a division by zero.
    const std::uint64_t duration =
        video_.time_base_den ? 10'000'000ull * video_.time_base_num / video_.time_base_den : 0;
    if (FAILED(sample.SetSampleDuration(static_cast<LONGLONG>(duration)))) return false;
    return SUCCEEDED(writer_->WriteSample(video_streams_[index], sample));
}

void VideoWriter::write_audio(gsl::span<const std::uint8_t> pcm, std::uint64_t samples, std::uint64_t timestamp,
                              std::uint32_t index) {
    // Without a sink writer, audio for a declared stream is dropped quietly; an index past
    // `audio_` throws even then.
    if (index >= audio_.size() || index >= audio_streams_.size()) {
        if (!writer_ && index < audio_.size()) return;
        throw std::out_of_range("Audio Stream Index out of range");
    }
    if (pcm.empty()) return;
    std::shared_ptr<MemoryBuffer>& buffer = audio_buffer_;
    // Unlike the video buffer, a larger one will do, because SetCurrentLength() states how much of
    // it is filled. It serves the audio streams in turn and, as with video, is replaced while
    // someone still holds it.
    if (!buffer || buffer.use_count() > 1 || buffer->capacity() < pcm.size())
        check_hr(MFCreateMemoryBuffer(static_cast<DWORD>(pcm.size()), &buffer));
    BYTE* target = nullptr;
    check_hr(buffer->Lock(&target, nullptr, nullptr));
    std::memcpy(target, pcm.data(), pcm.size());
    check_hr(buffer->Unlock());
    check_hr(buffer->SetCurrentLength(static_cast<DWORD>(pcm.size())));
    MediaSample sample;
    check_hr(sample.AddBuffer(buffer));
    check_hr(sample.SetSampleTime(static_cast<LONGLONG>(timestamp * 10)));
    const auto& info = audio_[index];
    // With 1024 samples and a time base of 1/48000 this gives 10240000000 / 48000 = 213333, about
    // 21.3 ms.
    const std::uint64_t duration = info.time_base_den ? samples * info.time_base_num * 10'000'000ull / info.time_base_den : 0;
    check_hr(sample.SetSampleDuration(static_cast<LONGLONG>(duration)));
    check_hr(writer_->WriteSample(audio_streams_[index], sample));
}

}  // namespace velmar::vosk::win
