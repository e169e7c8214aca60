#pragma once
// Tells the surface templates which registered creator made a media source, so that a template's
// source can be saved under its creator and made again from it.
#include "media/assets/media_assets.hpp"
#include "sub_modules/surface_2d_template/surf_template_cont.hpp"

#include <functional>

namespace velmar::vosk {

class CreatorQuery final : public SurfTemplateCont::IMCreatorQuery {
public:
    // Asked afresh on every call; null when the media engine could not start.
    using WrapGetter = std::function<const IMediaObjCreatorWrap*()>;

    explicit CreatorQuery(WrapGetter creator_wrap) : creator_wrap_(std::move(creator_wrap)) {}

    // Throws std::runtime_error "Cannot Find Src Creator for Obj" (after a critical line) when no
    // registered creator made the source.
    std::string creator_name(const MSourceType& source) override;

private:
    WrapGetter creator_wrap_;
};

}  // namespace velmar::vosk
