#pragma once
// One element of a filter chain: a plug-in filter with the name it was made under and a switch.
#include "filter_framework/image_filter.hpp"
#include "media/players/media_player.hpp"

#include <memory>
#include <string>

namespace velmar::vosk::vid {

class TVideoFilter final : public media::IVideoSource::IFilter {
public:
    // `filter` must not be null.
    TVideoFilter(std::string name, std::unique_ptr<v_filter::ImageFilter> filter, bool enabled);

    // The plug-in filter's own checks only; a disabled element leaves the image alone.
    void apply(utils::Image* image) override;

    // The plug-in panel's name: the key of panels and presets.
    std::string name;
    // Destroyed before the name, while its plug-in library is still loaded.
    std::unique_ptr<v_filter::ImageFilter> filter;
    bool enabled;
};

}  // namespace velmar::vosk::vid
