#pragma once
// Video players: each keeps one 2D texture filled with the newest picture of an image source.
#include "utils/images/image.hpp"
#include "utils/images/image_meta.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace velmar::backend {

class ITexture2DWrap;

class IImageSource {
public:
    virtual ~IImageSource() = default;
    virtual utils::ImgSize size() = 0;
    // The next picture when a new one is due, else null; it stays valid until the next call, so
    // a source can hand out a buffer it keeps. Called on the main thread; sources that produce
    // on other threads guard it themselves.
    virtual const utils::Image* next_image() = 0;
};

class IVideoPlayer2 {
public:
    virtual ~IVideoPlayer2() = default;
    // Empty (and a warning) without a source.
    virtual std::shared_ptr<ITexture2DWrap> allocate_texture() = 0;
    // Empty clears the target; a texture that is not 2D throws std::invalid_argument (logged).
    virtual void set_target_texture(const std::shared_ptr<ITexture2DWrap>& texture) = 0;
    virtual std::shared_ptr<ITexture2DWrap> target() = 0;
    virtual void set_active(bool active) = 0;
    virtual bool is_active() = 0;
    virtual std::shared_ptr<IImageSource> image_source() = 0;
    virtual void set_image_source(const std::shared_ptr<IImageSource>& source) = 0;
};

using TextureAllocator =
    std::function<std::shared_ptr<ITexture2DWrap>(std::string_view name, const utils::ImageMetaData& meta)>;

class VideoPlayer2Impl final : public IVideoPlayer2 {
public:
    explicit VideoPlayer2Impl(TextureAllocator allocator) : allocator_(std::move(allocator)) {}

    std::shared_ptr<ITexture2DWrap> allocate_texture() override;
    void set_target_texture(const std::shared_ptr<ITexture2DWrap>& texture) override;
    std::shared_ptr<ITexture2DWrap> target() override { return target_; }
    void set_active(bool active) override { active_ = active; }
    bool is_active() override { return active_; }
    std::shared_ptr<IImageSource> image_source() override { return source_; }
    void set_image_source(const std::shared_ptr<IImageSource>& source) override { source_ = source; }

private:
    std::shared_ptr<IImageSource> source_;
    TextureAllocator allocator_;
    std::shared_ptr<ITexture2DWrap> target_;
    bool active_ = false;
};

// The per-tick step: an active player with a source and a target uploads the source's next
// picture, when there is one. True when it uploaded.
bool upload_next_image(IVideoPlayer2& player);

}  // namespace velmar::backend
