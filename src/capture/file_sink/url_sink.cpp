/*
 * Records frames into files: a frame written to a stream goes through the shared WriterSlot to the
 * current VideoWriter, and is dropped while there is none. set_state() replaces that writer under
 * the slot's guard, so a write cannot meet a half-replaced one. Leaving the running state destroys
 * the writer, which finalizes the file; entering it asks the factory for a new one. The sink takes
 * state_mutex_ before the guard, and the streams take the guard alone, an order to keep so that
 * the two cannot deadlock.
 */
#include "capture/file_sink/url_sink.hpp"

#include "capture/file_sink/video_writer.hpp"
#include "platform/mf/mf_types.hpp"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace velmar::vosk::win {

// Looks without creating anything, so two calls made before a file appears return the same name. A
// query that fails answers false instead of throwing, and the path then counts as free.
std::string free_recording_path(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path wanted(path);
    std::error_code error;
    if (!fs::exists(wanted, error)) return path;
    // An earlier recording stays: the new one goes next to it as "name_1.ext", "name_2.ext", ...
    const std::string stem = wanted.stem().string(), extension = wanted.extension().string();
    // With "take.mp4" and "take_1.mp4" present, n = 2 gives "take_2.mp4".
    for (unsigned n = 1;; ++n) {
        const fs::path candidate = wanted.parent_path() / (stem + "_" + std::to_string(n) + extension);
        if (!fs::exists(candidate, error)) return candidate.string();
    }
}

UrlSinkStream::UrlSinkStream(media::VideoInfo info, std::shared_ptr<WriterSlot> slot)
    : info_(std::move(info)), slot_(std::move(slot)) {}

bool UrlSinkStream::write(const media::VideoFrame& frame) {
    if (!frame.payload) return false;
    const utils::Image& image = *frame.payload;
    // The writer declares its input as RGB32, which lies in memory with blue first, so RGBA8 needs
    // the swap; other formats are handed on unchanged.
    const bool swap = image.meta.format == utils::pixel::RGBA8;
    // The swap happens while the pixels are copied for the encoder, so the caller's image stays.
    return slot_->with_writer([&](VideoWriter* writer) {
        return writer ? writer->write_video(image, frame.meta.timestamp, 0, swap) : false;
    });
}

bool UrlSinkStream::write(media::VideoFrame&& frame) { return write(static_cast<const media::VideoFrame&>(frame)); }

ASinkStream::ASinkStream(std::uint32_t index, media::AudioInfo info, std::shared_ptr<WriterSlot> slot)
    : index_(index), info_(std::move(info)), slot_(std::move(slot)) {}

// A stereo pair takes 4 bytes, so the output is twice as large as the input: 8 bytes holding L0 R0
// L1 R1 become 16 bytes, L0 L1 then R0 R1. An incomplete pair at the end is left out. The sample
// -32768 becomes -1.0 and 16384 becomes 0.5.
void to_float_planar(gsl::span<const std::uint8_t> interleaved, std::vector<std::uint8_t>& out) {
    // L, R pairs of 16-bit samples → the left plane, then the right one; every value is exact.
    const std::size_t per_channel = interleaved.size() / 2 / sizeof(std::int16_t);
    out.resize(per_channel * 2 * sizeof(float));
    auto* left = reinterpret_cast<float*>(out.data());
    float* right = left + per_channel;
    for (std::size_t i = 0; i < per_channel; ++i) {
        std::int16_t pair[2];
        // The bytes need not be aligned for 16-bit reads, so the pair is copied out first.
        std::memcpy(pair, interleaved.data() + i * sizeof pair, sizeof pair);
        left[i] = pair[0] / 32768.0f;
        right[i] = pair[1] / 32768.0f;
    }
}

bool ASinkStream::write(const media::AudioFrame& frame) {
    const media::AudioFormat& format = frame.meta.format;
    const bool planar_float = format == media::StereoFloatPlanar;
    // Checked before the slot is entered, so an unsupported format throws even while the sink is
    // stopped.
    if (!(format == media::StereoS16Interleaved) && !planar_float)
        throw std::invalid_argument("Audio Frame Format not supported");
    slot_->with_writer([&](VideoWriter* writer) {
        if (!writer || !frame.payload) return;
        const auto& bytes = frame.payload->data;
        const std::uint64_t samples = frame.payload->meta.samples;
        if (planar_float) {
            writer->write_audio(bytes, samples, frame.meta.timestamp, index_);
            return;
        }
        // Two threads writing to this stream would fill the same pcm_, so the conversion has to
        // stay inside the guard.
        to_float_planar(bytes, pcm_);
        writer->write_audio(pcm_, samples, frame.meta.timestamp, index_);
    });
    return false;
}

bool ASinkStream::write(media::AudioFrame&& frame) { return write(static_cast<const media::AudioFrame&>(frame)); }

// A stream's index is its position in `audio`, and the writer must hold its audio streams in that
// same order.
UrlSink::UrlSink(WriterFactory factory, const media::VideoInfo& video, const std::vector<media::AudioInfo>& audio)
    : factory_(std::move(factory)) {
    mf::check_hr(mf::CoInitializeEx(nullptr, mf::COINIT_MULTITHREADED));
    mf::check_hr(mf::MFStartup(mf::MF_VERSION, mf::MFSTARTUP_FULL));
    video_ = std::make_shared<UrlSinkStream>(video, slot_);
    for (std::uint32_t i = 0; i < audio.size(); ++i) audio_.push_back(std::make_shared<ASinkStream>(i, audio[i], slot_));
}

// Pausing comes first so that a running file is finalized while the media layer is still up.
// Exceptions are caught because one leaving a destructor would end the program.
UrlSink::~UrlSink() {
    try {
        if (state() == media::MediaState::running) set_state(media::MediaState::paused);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
    }
    video_.reset();
    audio_.clear();
    // Taking the guard once more waits for a write that a surviving stream may still be making,
    // before the media layer shuts down.
    slot_->with_writer([](VideoWriter*) {});
    factory_ = nullptr;
    if (mf::SUCCEEDED(mf::MFShutdown())) mf::CoUninitialize();
}

std::shared_ptr<media::IVideoSinkStream> UrlSink::video_stream(std::uint32_t index) {
    return index == 0 ? video_ : nullptr;
}

std::shared_ptr<media::IAudioSinkStream> UrlSink::audio_stream(std::uint32_t index) { return audio_.at(index); }

bool UrlSink::set_state(const media::MediaState& state) {
    std::lock_guard lock(state_mutex_);
    const int wanted = static_cast<int>(state);
    // Asking for the present state changes nothing, so a second start in a row keeps the open
    // file.
    if (wanted == state_) return true;
    slot_->with_writer([&](VideoWriter*) {
        slot_->writer.reset();  // finalizes the file
        if (wanted == 0) {
            std::string path;
            slot_->writer = factory_(path);
            // Reached once the factory has returned, so a failed opening leaves the name of the
            // previous take in place.
            written_ = std::move(path);
        }
    });
    state_ = wanted;
    return true;
}

std::string UrlSink::written_url() const {
    std::lock_guard lock(state_mutex_);
    return written_;
}

media::MediaState UrlSink::state() const {
    std::lock_guard lock(state_mutex_);
    return static_cast<media::MediaState>(state_);
}

std::shared_ptr<UrlSink> create_file_sink(std::string_view path, const media::VideoInfo& video,
                                          const std::vector<media::AudioInfo>& audio) {
    std::cout << "Win File Sink\n";
    // Runs at every start, so the free name is looked up anew for each take. Its captures are
    // copies, as the caller's arguments may be gone by then.
    UrlSink::WriterFactory factory = [path = std::string(path), video, audio](std::string& written) {
        media::VideoInfo v = video;
        // The writer is described by what the streams hand on, not by the caller's formats: 16-bit
        // audio, for instance, is already float planar when it arrives.
        v.format = utils::pixel::RGBA8;
        std::vector<media::AudioInfo> a = audio;
        for (auto& info : a) {
            info.format = media::StereoFloatPlanar;
            // A rate of 192000 is lowered to 160000, while 128000 stays.
            if (info.bit_rate > 160000) info.bit_rate = 160000;
        }
        const std::string target = free_recording_path(path);
        auto writer = std::make_unique<VideoWriter>(target, v, a);
        written = target;
        return writer;
    };
    return std::make_shared<UrlSink>(std::move(factory), video, audio);
}

std::shared_ptr<media::IMediaSink> make_file_sink(std::string_view path, const media::VideoInfo& video,
                                                  const std::vector<media::AudioInfo>& audio) {
    return create_file_sink(path, video, audio);
}

}  // namespace velmar::vosk::win
