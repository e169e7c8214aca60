#pragma once
// The one template implementation: a named player over a placeholder source, the wrapper that
// chooses the real source, and the filter chain.
#include "sub_modules/surface_2d_template/filter_service.hpp"
#include "sub_modules/surface_2d_template/source_template.hpp"
#include "sub_modules/surface_2d_template/template_sources.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmar::interf_2D {

// Makes a player registered under `name` over `source`; the player goes when the last holder
// releases it. An empty maker makes no players: such templates hand out no frames.
using PlayerMaker = std::function<std::shared_ptr<media::IMediaPlayer>(
    const std::string& name, const std::shared_ptr<media::IMediaSource>& source)>;

// The player part: a new player over a new placeholder whenever the source changes, so that no
// player reads through a placeholder while its source is swapped.
class PlayerSync {
public:
    PlayerSync(PlayerMaker engine, std::string name);
    ~PlayerSync();

    // Puts `source` (or a new fill source when null) behind a new player, paused when the old one
    // was paused and playing otherwise.
    void sync(const std::shared_ptr<media::IMediaSource>& source);

    PlayerMaker engine;
    std::string name;
    std::shared_ptr<impl::HolderSourceTemplate> placeholder;
    std::shared_ptr<media::IMediaPlayer> player;
    vosk::FilterChain filters;

private:
    std::shared_ptr<media::IMediaPlayer> make_player();
};

class Impl2DSourceTemplate final : public I2DSourceTemplate {
public:
    Impl2DSourceTemplate(std::string name, PlayerMaker engine);
    ~Impl2DSourceTemplate() override;

    std::string name() const override { return player_.name; }
    void set_source_wrap(std::unique_ptr<IMSourceWrap> wrap) override;
    IMSourceWrap* source_wrap() override { return wrap_.get(); }
    const IMSourceWrap* source_wrap() const override { return wrap_.get(); }
    void set_play_state(PlayState state) override;
    PlayState play_state() const override;
    IFilterService& filter_service() override { return filter_service_; }
    std::optional<media::VideoFrame> video_frame() override;

    // Hands `json` to the wrapper and attaches its source once it is usable.
    void load_source_json(const std::string& json);

    enum SourceState : std::int32_t { no_source = 0, attached = 1, loading = 2 };
    SourceState source_state() const { return state_; }

private:
    PlayerSync player_;
    vosk::ImplFilterService filter_service_{&player_.filters};
    std::unique_ptr<IMSourceWrap> wrap_;
    SourceState state_ = no_source;
    std::optional<std::string> pending_json_;
    std::uint32_t retries_ = 0;
};

// Exists with a video stream.
bool is_usable_source(const std::shared_ptr<media::IMediaSource>& source);

}  // namespace velmar::interf_2D
