/*
 * Lets the template tests run without an engine or threads, with players, sources and wrappers
 * that the test drives by hand. A maker from PlayerLog builds a StepPlayer around the source it is
 * handed; a frame request then goes through the player's inner video source to stream 0, which
 * paints a new picture at once. Play, pause and stop take the same way down, so a SolidSource
 * shows the last state it was sent. PlayerLog and ScriptedWrapCreator keep non-owning references,
 * which leaves lifetimes to the code under test. A PlayerLog must stay in place and outlive the
 * makers it gave out.
 */
#pragma once
// Players that play on the caller's thread, wrappers whose source comes when the test says so, and
// a creator of scripted sources.
#include "media/core/creator.hpp"
#include "sub_modules/surface_2d_template/source_template_impl.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::interf_2D::test {

// A player whose video source 0 takes the next frame of the played source's stream 0 on demand.
class StepPlayer final : public media::IMediaPlayer {
public:
    // The inner video source just stores a reference to this player, so it may be built before the
    // player is complete. It must not be used longer than the player lives.
    explicit StepPlayer(std::shared_ptr<media::IMediaSource> source) : source_(std::move(source)), video_(*this) {}
    // As the engine's players do, whoever releases it last: their fetcher tells the source it
    // stopped when it goes, stopped before or not.
    ~StepPlayer() override { source_->set_state(media::MediaState::stopped); }

    // Handing out a weak pointer means that asking for the source does not keep it alive.
    std::weak_ptr<media::IMediaSource> media_source() const override { return source_; }
    // A source without video streams gives 0 here, although video_source(0) still returns the
    // inner object. Callers have to go by the count.
    std::size_t video_source_count() const override { return source_->video_stream_count() ? 1 : 0; }
    media::IVideoSource* video_source(unsigned index) override { return index == 0 ? &video_ : nullptr; }
    std::size_t audio_source_count() const override { return 0; }
    media::IAudioSource* audio_source(unsigned) override { return nullptr; }
    void reserved() override {}
    // The player's own state changes first and is then sent on to the source, so the two agree
    // when the call returns. The result of set_state is ignored.
    void play() override { state_ = media::MediaState::running; source_->set_state(state_); }
    void pause() override { state_ = media::MediaState::paused; source_->set_state(state_); }
    void stop() override { state_ = media::MediaState::stopped; source_->set_state(state_); }
    bool is_playing() const override { return state_ == media::MediaState::running; }
    bool is_paused() const override { return state_ == media::MediaState::paused; }
    bool is_stopped() const override { return state_ == media::MediaState::stopped; }

    // For a player made by a template this is the template's holder and not the source the test
    // supplied.
    const std::shared_ptr<media::IMediaSource>& source() const { return source_; }

private:
    class Video final : public media::IVideoSource {
    public:
        explicit Video(StepPlayer& player) : player_(player) {}
        bool is_playing() const override { return player_.is_playing(); }
        bool is_stopped() const override { return player_.is_stopped(); }
        bool is_paused() const override { return player_.is_paused(); }
        void set_flip_vertical(bool) override {}
        // This player runs no filters: the one passed in is destroyed and null comes back. Changes
        // seen in a frame therefore come from the template's own chain.
        IFilter* add_filter(std::unique_ptr<IFilter>) override { return nullptr; }
        std::vector<const IFilter*> filter_list() const override { return {}; }
        std::vector<IFilter*> filters() override { return {}; }
        std::optional<IFilter*> try_add_filter(std::unique_ptr<IFilter>) override { return std::nullopt; }
        // The filter arrives by rvalue reference and is not moved from, so the caller still owns
        // it after this refusal.
        std::optional<IFilter*> insert_filter(std::size_t, std::unique_ptr<IFilter>&&) override { return std::nullopt; }
        void remove_filter(const IFilter*) override {}
        void remove_filter_at(std::size_t) override {}
        utils::ImgSize image_size() const override { return player_.source_->video_stream(0)->image_size(); }
        utils::pixel::Format pixel_format() const override { return utils::pixel::RGBA8; }
        media::VideoFrameResult next_frame() override { return {}; }
        std::optional<media::VideoFrame> current_frame() override {
            // Paused and stopped both give no picture, which is how the tests see a template's
            // state in its frames.
            if (!player_.is_playing()) return std::nullopt;
            // The stream is asked for on each request and not cached, so a holder that changes its
            // source is followed from the next frame on.
            auto stream = player_.source_->video_stream(0);
            if (!stream) return std::nullopt;
            return stream->next_frame().frame;
        }

    private:
        StepPlayer& player_;
    };

    std::shared_ptr<media::IMediaSource> source_;
    // A new player is stopped until play() is called; whoever makes it has to start it.
    media::MediaState state_ = media::MediaState::stopped;
    Video video_;
};

// Records every player it makes, by name, and keeps them weakly like an engine's list.
struct PlayerLog {
    // Names are added and not removed, so the size counts every player ever made, while alive()
    // counts those that still exist.
    std::vector<std::string> names;
    std::vector<std::weak_ptr<StepPlayer>> players;

    PlayerMaker maker() {
        // Captures the log by pointer: a copied or moved log would not receive the entries.
        return [this](const std::string& name, const std::shared_ptr<media::IMediaSource>& source) {
            auto player = std::make_shared<StepPlayer>(source);
            names.push_back(name);
            players.push_back(player);
            return player;
        };
    }
    // Null when no player was made or when the newest one is gone. The result is a strong pointer,
    // so holding it keeps that player alive beyond its replacement.
    std::shared_ptr<StepPlayer> last() const { return players.empty() ? nullptr : players.back().lock(); }
    std::size_t alive() const {
        std::size_t n = 0;
        // An expired entry adds 0 and a living one 1: three players made and one released give 2.
        for (const auto& p : players) n += p.expired() ? 0 : 1;
        return n;
    }
};

// One stream of solid pictures of the given size; the first byte of every picture is `mark`.
class SolidSource final : public media::IMediaSource {
public:
    // The stream count is what the source claims and is independent of the one stream it holds.
    // Tests pass 0 for a source that is not ready and 2 for one that a maker refuses.
    SolidSource(utils::ImgSize size, std::uint8_t mark, std::uint32_t video_streams = 1)
        : stream_(std::make_shared<Stream>(size, mark)), video_streams_(video_streams) {}

    std::uint32_t video_stream_count() const override { return video_streams_; }
    std::uint32_t audio_stream_count() const override { return 0; }
    // The source-level calls give no frames; pictures come from the stream.
    std::optional<media::VideoFrame> video_frame() override { return std::nullopt; }
    std::optional<media::AudioFrame> audio_frame() override { return std::nullopt; }
    media::SourceKinds kinds() const override { return {1}; }
    // Accepts each state without a check and keeps the last, so a late `stopped` from an old
    // player would show up here.
    bool set_state(const media::MediaState& state) override {
        state_ = state;
        return true;
    }
    media::MediaState state() const override { return state_; }
    // The index is ignored: each one gives the same stream, even when the count is 0.
    std::shared_ptr<media::IVideoStream> video_stream(std::uint32_t) override { return stream_; }
    std::shared_ptr<media::IAudioStream> audio_stream(std::uint32_t) override { return nullptr; }

private:
    class Stream final : public media::IVideoStream {
    public:
        Stream(utils::ImgSize size, std::uint8_t mark) : size_(size), mark_(mark) {}
        std::int32_t index() const override { return 0; }
        media::VideoFrameResult next_frame() override {
            // Each call paints a new image, so a filter that changes a frame in place does not
            // affect the next one: with a mark of 10 and a delta of 1, every frame gives 11 and
            // the value does not climb.
            auto image = std::make_unique<utils::Image>(size_, utils::pixel::RGBA8);
            image->data[0] = mark_;
            return {media::FrameStatus::ready,
                    media::VideoFrame{{0, utils::pixel::RGBA8}, media::make_default_clone_resource(std::move(image))}};
        }
        std::optional<std::uint64_t> frame_count() const override { return std::nullopt; }
        utils::ImgSize image_size() const override { return size_; }
        std::optional<std::uint64_t> duration() const override { return std::nullopt; }
        std::optional<media::FrameRate> frame_rate() const override { return std::nullopt; }

    private:
        utils::ImgSize size_;
        std::uint8_t mark_;
    };

    std::shared_ptr<Stream> stream_;
    std::uint32_t video_streams_;
    media::MediaState state_ = media::MediaState::stopped;
};

// A wrapper whose source the test sets; it records what it was asked to load.
class ScriptedWrap final : public IMSourceWrap {
public:
    std::string save() override { return saved; }
    bool load(std::string_view text) override {
        // The text is copied, as the view may not outlive the call. It is recorded before the hook
        // runs, so the hook already finds it in `loads`.
        loads.emplace_back(text);
        if (on_load) on_load(*this);
        // Reports failure even when the hook has just set a source, so tests can tell whether the
        // caller goes by this result or by source().
        return false;
    }
    std::shared_ptr<media::IMediaSource> source() override { return current; }

    std::string saved = "{}";
    std::shared_ptr<media::IMediaSource> current;
    std::vector<std::string> loads;
    // Empty unless a test sets it; load() checks that before the call. It receives the wrapper, so
    // it can set `current` in the middle of a load.
    std::function<void(ScriptedWrap&)> on_load;
};

class ScriptedWrapCreator final : public IMSourceCreator {
public:
    std::unique_ptr<IMSourceWrap> create() override {
        auto wrap = std::make_unique<ScriptedWrap>();
        // The pointer is noted before ownership passes to the caller. It may be read while the
        // template that took the wrapper still holds it and dangles after that.
        made.push_back(wrap.get());
        return wrap;
    }
    std::vector<ScriptedWrap*> made;
};

}  // namespace velmar::interf_2D::test
