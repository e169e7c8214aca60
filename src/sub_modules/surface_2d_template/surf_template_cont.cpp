#include "sub_modules/surface_2d_template/surf_template_cont.hpp"

#include <stdexcept>

namespace velmar::vosk {

namespace {
const SourceCreatorList no_creators;
}  // namespace

SurfTemplateCont::SurfTemplateCont() : SurfTemplateCont({}, &no_creators, nullptr) {}

interf_2D::PlayerMaker engine_players(MediaEngine& engine) {
    return [&engine](const std::string& name,
                     const std::shared_ptr<media::IMediaSource>& source) -> std::shared_ptr<media::IMediaPlayer> {
        auto handle = engine.create_player(name, source);
        media::IMediaPlayer* player = handle->get();
        return {std::move(handle), player};
    };
}

SurfTemplateCont::SurfTemplateCont(MediaAssets* media, const SourceCreators* creators,
                                   std::shared_ptr<IMCreatorQuery> query)
    : engine_(media ? engine_players(media->engine) : interf_2D::PlayerMaker{}),
      own_creators_(creators ? list_source_creators(*creators) : SourceCreatorList{}),
      creators_(&own_creators_),
      query_(std::move(query)) {
    build_bundle();
}

SurfTemplateCont::SurfTemplateCont(interf_2D::PlayerMaker engine, const SourceCreatorList* creators,
                                   std::shared_ptr<IMCreatorQuery> query)
    : engine_(std::move(engine)), creators_(creators), query_(std::move(query)) {
    build_bundle();
}

void SurfTemplateCont::build_bundle() {
    bundle_.wrap_creator = std::make_unique<MSrcCreatorInterf>(creators_);
    bundle_.manager = interf_2D::make_template_2d_manager(engine_);
}

SurfTemplateCont::~SurfTemplateCont() {
    bundle_.manager.reset();
    bundle_.wrap_creator.reset();
    query_.reset();
}

void SurfTemplateCont::reset_manager() {
    bundle_.manager.reset();
    bundle_.manager = interf_2D::make_template_2d_manager(engine_);
}

std::unique_ptr<interf_2D::IMSourceWrap> SurfTemplateCont::create_source_wrap(const MSourceType& source) {
    if (!query_) throw std::runtime_error("Cannot Find Src Creator for Obj");
    auto name = query_->creator_name(source);
    return std::make_unique<Interf_MSource_Wrap>(creators_, std::move(name), source);
}

I2DSourceTemplate* SurfTemplateCont::create_template(std::string_view name) {
    return bundle_.manager->create_template(name);
}

std::shared_ptr<TemplateSurfaceComponent> SurfTemplateCont::create_template_surface(std::string_view name) {
    auto* source = create_template(name);
    auto surface = std::make_shared<TemplateSurfaceComponent>(source);
    surface->set_template_hold(bundle_.manager->hold(source));
    return surface;
}

}  // namespace velmar::vosk
