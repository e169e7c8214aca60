#pragma once
// "Streamer PopUp": sets up a recording of a pipe's output to a video file or a URL, with a video
// profile and, under "Advanced", the encoding settings.
#include "media/core/media_types.hpp"
#include "ui/layer/input_text_buf.hpp"
#include "ui/popups/popup.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::engine {
class PipeComponent;
}

namespace velmar::ui {

struct StreamProfile {
    std::string video_bitrate;
    int gop = 0;
    utils::ImgSize dimension{};
    int fps = 0;
    std::string audio_channels;
    std::string sample_rate;
};

// "15 Mbps" … "6.5 Mbps"; any other label 2,000,000.
std::uint32_t video_bitrate_of(std::string_view label);
// "Stereo" 384,000, "Mono" 128,000, "5.1" 512,000; any other label 128,000.
std::uint32_t audio_bitrate_of(std::string_view label);

class CreateStreamerPopUp final : public IPopUp {
public:
    static constexpr std::size_t text_bytes = 300;

    CreateStreamerPopUp(std::shared_ptr<engine::PipeComponent> pipe, bool start);
    explicit CreateStreamerPopUp(bool start);
    void exec_code() override;

    const media::VideoInfo& video() const { return video_; }
    const std::vector<media::AudioInfo>& audios() const { return audios_; }
    int fps() const { return fps_; }
    const std::string& profile_label() const { return profile_label_; }
    std::string folder() const;

private:
    // The folder the chooser delivers into; it outlives the popup only as long as a chooser runs.
    struct FolderField {
        std::mutex mutex;
        im::InputTextBuf<text_bytes> buffer;
    };

    void apply_profile();
    void select_destination();
    void draw_video_settings();
    void draw_audio_settings();
    void create_stream();
    void draw_warnings();

    std::shared_ptr<engine::PipeComponent> pipe_;
    std::string destination_;
    int fps_ = 0;
    int mode_ = 0;  // 0 "File Save", 1 "URL"
    std::shared_ptr<FolderField> folder_ = std::make_shared<FolderField>();
    im::InputTextBuf<text_bytes> file_name_;
    im::InputTextBuf<text_bytes> url_;
    std::string warning_;
    std::map<std::string, StreamProfile> profiles_;
    std::vector<std::string> video_bitrates_;
    std::vector<std::string> audio_channels_;
    std::vector<std::string> sample_rates_;
    std::string profile_label_;
    StreamProfile current_;
    media::VideoInfo video_;
    std::vector<media::AudioInfo> audios_;
    bool start_ = false;
};

}  // namespace velmar::ui
