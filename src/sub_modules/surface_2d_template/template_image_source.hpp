#pragma once
// The pictures of a template surface's render player: the template's frames, fetched less often
// while the template is slow.
#include "backend/system/video_player.hpp"
#include "media/core/frame_pools.hpp"
#include "sub_modules/surface_2d_template/source_template.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace velmar::vosk {

class IImageSource final : public backend::IImageSource {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `template_slot` is the component's own field, so a changed template is picked up; `binder`
    // binds the player's texture into the object's material and answers whether it could.
    IImageSource(I2DSourceTemplate* const* template_slot, std::function<bool()> binder,
                 Clock clock = &std::chrono::steady_clock::now);

    utils::ImgSize size() override { return size_; }
    // Binds on every delivered frame until binding succeeds once. The picture is the frame's own
    // image, kept until the next call.
    const utils::Image* next_image() override;

    // Every fifth real fetch is timed; a slow one makes the following requests skip fetches.
    std::optional<media::VideoFrame> get_v_frame();

    bool is_bound() const { return bound_; }
    std::int32_t divisor() const { return divisor_; }

private:
    I2DSourceTemplate* const* template_slot_;
    utils::ImgSize size_{800, 600};
    bool bound_ = false;
    std::function<bool()> binder_;
    std::int32_t divisor_ = 1;
    std::uint32_t counter_ = 0;  // wraps instead of overflowing
    std::int32_t countdown_ = 5;
    Clock clock_;
    media::ResourcePtr<utils::Image> picture_;
};

}  // namespace velmar::vosk
