#include "sub_modules/surface_2d_template/surf_template_cont.hpp"

#include <algorithm>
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
    : media_(media),
      engine_(media ? engine_players(media->engine) : interf_2D::PlayerMaker{}),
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
    life_.reset();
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
    surface->set_template_hold(releasing_source(bundle_.manager->hold(source), source));
    return surface;
}

namespace {

// Whether the table lists another source just like `source` (the same name and configuration):
// dropping `source` then takes nothing from what the user can choose.
bool listed_again(const SourceTable& table, const std::shared_ptr<media::IMediaSource>& source) {
    for (const auto& group : table.group_names()) {
        const auto entries = table.entries(group);
        const auto own = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.source == source; });
        if (own == entries.end()) continue;
        return std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
            return e.source != source && e.name == own->name && e.config == own->config;
        });
    }
    return false;
}

}  // namespace

// A table entry keeps its file open and is saved with the workspace: each import lists a new
// source, so a deleted template's source leaves the table when no template plays it and the same
// file stays listed.
std::shared_ptr<void> SurfTemplateCont::releasing_source(std::shared_ptr<void> hold, I2DSourceTemplate* source) {
    if (!media_) return hold;
    void* held = hold.get();
    return {held, [hold = std::move(hold), source, life = std::weak_ptr(life_)](void*) mutable {
                std::shared_ptr<media::IMediaSource> played;
                if (const auto alive = life.lock()) {
                    // A manager reset may have destroyed the template already.
                    const auto known = (*alive)->templates();
                    if (std::find(known.begin(), known.end(), source) != known.end())
                        if (auto* wrap = source->source_wrap()) played = wrap->source();
                }
                hold.reset();  // the template, its player and its chain go, unless shared
                const auto alive = life.lock();
                if (!played || !alive) return;
                SurfTemplateCont& cont = **alive;
                for (auto* other : cont.templates())
                    if (auto* wrap = other->source_wrap(); wrap && wrap->source() == played) return;
                if (listed_again(cont.media_->sources, played)) cont.media_->sources.remove(played);
            }};
}

}  // namespace velmar::vosk
