#include "sub_modules/surface_2d_template/source_template_impl.hpp"

#include "utils/logging/app_logger.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace velmar::interf_2D {

namespace {

// Every fifth frame request while no source is attached looks at the wrapper again.
constexpr std::uint32_t retry_period = 5;

}  // namespace

bool is_usable_source(const std::shared_ptr<media::IMediaSource>& source) {
    return source && source->video_stream_count() != 0;
}

PlayerSync::PlayerSync(PlayerMaker engine, std::string name)
    : engine(std::move(engine)), name(std::move(name)), placeholder(std::make_shared<impl::HolderSourceTemplate>()) {
    placeholder->set_source(std::make_shared<impl::FillMSourceTemplate>());
    player = make_player();
    if (player) player->play();
}

// The player goes before the chain: its workers never see the chain, but the order keeps the
// placeholder alive until the player has stopped reading it.
PlayerSync::~PlayerSync() { player.reset(); }

std::shared_ptr<media::IMediaPlayer> PlayerSync::make_player() {
    if (!engine) return nullptr;
    return engine(fmt::format("{} Player", name), placeholder);
}

void PlayerSync::sync(const std::shared_ptr<media::IMediaSource>& source) {
    int state = 2;
    if (player) state = player->is_playing() ? 0 : player->is_paused() ? 1 : 2;
    auto log = utils::app_logger();
    log->debug("Deleting M Player in Player Sync");
    if (player) player->stop();
    player.reset();
    // The media tick can hold the old player past this reset, and its fetcher tells its source
    // "stopped" when it goes: the new source gets a placeholder of its own, out of that one's reach.
    placeholder = std::make_shared<impl::HolderSourceTemplate>();
    if (source) {
        placeholder->set_source(source);
        log->info("New Source Add");
    } else {
        placeholder->set_source(std::make_shared<impl::FillMSourceTemplate>());
        log->info("Fill Source Add");
    }
    try {
        player = make_player();
    } catch (const std::exception& error) {
        // A source the engine cannot play must not leave the template without a player.
        log->error("Cannot Play Source in Player Sync {}", error.what());
        placeholder->set_source(std::make_shared<impl::FillMSourceTemplate>());
        player = make_player();
    }
    log->debug("Assign New M Player");
    if (!player) return;
    // The slot always plays: a player that stopped at the end of its file hands a new source a
    // playing player, which starts it from its beginning. Only a pause is the user's to keep.
    if (state == 1)
        player->pause();
    else
        player->play();
}

Impl2DSourceTemplate::Impl2DSourceTemplate(std::string name, PlayerMaker engine)
    : player_(std::move(engine), std::move(name)) {}

// The wrapper may still be rebuilding a source; it waits for that itself. The player goes first.
Impl2DSourceTemplate::~Impl2DSourceTemplate() { player_.player.reset(); }

void Impl2DSourceTemplate::set_source_wrap(std::unique_ptr<IMSourceWrap> wrap) {
    wrap_ = std::move(wrap);
    state_ = no_source;
    if (!wrap_) return;
    auto source = wrap_->source();
    if (!source) {
        utils::app_logger()->info("No Src in SrcWrap Setting Empty Src");
        player_.sync(nullptr);
    } else if (is_usable_source(source)) {
        player_.sync(source);
        state_ = attached;
    }
}

void Impl2DSourceTemplate::load_source_json(const std::string& json) {
    if (!wrap_) return;
    state_ = loading;
    wrap_->load(json);
    pending_json_ = json;
    auto source = wrap_->source();
    if (!is_usable_source(source)) return;
    player_.sync(source);
    state_ = attached;
    pending_json_.reset();
    utils::app_logger()->info("Loading Media Source in 2D Src Temp");
}

void Impl2DSourceTemplate::set_play_state(PlayState state) {
    auto& player = player_.player;
    if (!player) return;
    switch (state) {
        case PlayState::Playing:
            player->play();
            break;
        case PlayState::Paused:
            player->pause();
            break;
        case PlayState::Stopped:
            player->stop();
            break;
    }
}

PlayState Impl2DSourceTemplate::play_state() const {
    const auto& player = player_.player;
    if (player && player->is_playing()) return PlayState::Playing;
    if (player && player->is_paused()) return PlayState::Paused;
    return PlayState::Stopped;
}

std::optional<media::VideoFrame> Impl2DSourceTemplate::video_frame() {
    if (state_ != attached) {
        const auto c = retries_++;
        if (c % retry_period == 0 && wrap_) {
            if (state_ == loading && pending_json_) {
                // A copy: a successful load drops the pending text.
                load_source_json(std::string(*pending_json_));
            }
            if (state_ != attached) {
                auto source = wrap_->source();
                if (is_usable_source(source)) {
                    player_.sync(source);
                    state_ = attached;
                }
            }
        }
    }
    auto& player = player_.player;
    if (!player || player->video_source_count() == 0) return std::nullopt;
    auto* video = player->video_source(0);
    if (!video) return std::nullopt;
    auto frame = video->current_frame();
    if (!frame) return std::nullopt;
    vosk::apply_filter_chain(player_.filters, frame->payload.get());
    return frame;
}

}  // namespace velmar::interf_2D
