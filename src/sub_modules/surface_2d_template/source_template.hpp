#pragma once
// A 2D source template: a named, always-playing video slot that a template surface shows, with
// the media source chosen for it and the chain of video filters its pictures pass through.
#include "media/players/media_player.hpp"
#include "sub_modules/surface_2d_template/msource_wrap.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmar::interf_2D {

enum class PlayState : std::int32_t { Playing = 0, Paused = 1, Stopped = 2 };

class I2DSourceTemplate {
public:
    // The editing view of the template's filter chain. Main thread only, like the chain's runs.
    class IFilterService {
    public:
        using IFilter = media::IVideoSource::IFilter;
        // The inserted element, and whether the filter was taken.
        using InsertResult = std::pair<IFilter*, bool>;

        virtual ~IFilterService() = default;
        // Appends and takes ownership.
        virtual void add_filter(std::unique_ptr<IFilter> filter) = 0;
        // A snapshot in chain order; a pointer is valid until its element is removed.
        virtual std::vector<IFilter*> filters() = 0;
        virtual std::vector<IFilter*> filters() const = 0;
        // In front of `before`; refused (the caller keeps `filter`) when `before` is not in the chain.
        virtual InsertResult insert_filter(const IFilter* before, std::unique_ptr<IFilter>&& filter) = 0;
        // In front of the element at `index`; refused (the caller keeps `filter`) at or past the end.
        virtual InsertResult insert_filter_at(std::uint64_t index, std::unique_ptr<IFilter>&& filter) = 0;
        // Unknown addresses and indices change nothing.
        virtual void remove_filter(const IFilter* filter) = 0;
        virtual void remove_filter_at(std::uint64_t index) = 0;
    };

    virtual ~I2DSourceTemplate() = default;
    virtual std::string name() const = 0;
    // Takes the wrapper (not null) and attaches its source when it has a usable one.
    virtual void set_source_wrap(std::unique_ptr<IMSourceWrap> wrap) = 0;
    virtual IMSourceWrap* source_wrap() = 0;
    virtual const IMSourceWrap* source_wrap() const = 0;
    virtual void set_play_state(PlayState state) = 0;
    virtual PlayState play_state() const = 0;
    virtual IFilterService& filter_service() = 0;
    // The player's due frame with the filter chain applied; nothing when none is due.
    virtual std::optional<media::VideoFrame> video_frame() = 0;
};

}  // namespace velmar::interf_2D

namespace velmar::vosk {
using interf_2D::I2DSourceTemplate;
}  // namespace velmar::vosk
