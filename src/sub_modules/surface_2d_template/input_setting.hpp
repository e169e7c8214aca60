#pragma once
// The integer input setting (the input response time in milliseconds) of a media source that
// takes input, as the surface panels show it.
#include "media/core/media_source.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace velmar::vosk {

// An image source that shows a media source says which one.
class IMediaSourceView {
public:
    virtual ~IMediaSourceView() = default;
    virtual std::weak_ptr<media::IMediaSource> media_source() const = 0;
};

// Nothing unless the source takes input.
std::optional<std::int32_t> input_setting(const std::shared_ptr<media::IMediaSource>& source);
// Does nothing unless the source takes input; what the input target throws reaches the caller.
void set_input_setting(const std::shared_ptr<media::IMediaSource>& source, std::int32_t value);

}  // namespace velmar::vosk
