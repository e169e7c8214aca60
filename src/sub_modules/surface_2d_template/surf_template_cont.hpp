#pragma once
// The application's 2D-template bundle (the wrapper creator and the template manager) and the
// maker of what puts media on a surface: wrappers, templates and template surfaces.
#include "media/assets/media_assets.hpp"
#include "media/core/creator.hpp"
#include "sub_modules/surface_2d_template/msource_wrap_impl.hpp"
#include "sub_modules/surface_2d_template/template_2d_manager.hpp"
#include "sub_modules/surface_2d_template/template_surface_component.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::vosk {

class SurfTemplateCont {
public:
    class IMCreatorQuery {
    public:
        virtual ~IMCreatorQuery() = default;
        // The name of the creator that made the source; throws std::runtime_error when none did.
        virtual std::string creator_name(const MSourceType& source) = 0;
    };

    // What the workspace loader and the template serializers use.
    struct Template2DWrap {
        std::unique_ptr<interf_2D::IMSourceCreator> wrap_creator;
        std::unique_ptr<interf_2D::Template2DSourceManager> manager;
    };

    // Without media: templates make no players and wrappers know no creators.
    SurfTemplateCont();
    // Templates play through the engine of `media` and wrappers make sources again with
    // `creators` (those registered by now). Both null when the media engine could not start:
    // templates then have no players and no sources. `media` must outlive the container.
    SurfTemplateCont(MediaAssets* media, const SourceCreators* creators, std::shared_ptr<IMCreatorQuery> query);
    // Players come from `engine`; `creators` must outlive the container.
    SurfTemplateCont(interf_2D::PlayerMaker engine, const SourceCreatorList* creators,
                     std::shared_ptr<IMCreatorQuery> query);
    // The templates go before the wrapper creator.
    ~SurfTemplateCont();
    SurfTemplateCont(const SurfTemplateCont&) = delete;
    SurfTemplateCont& operator=(const SurfTemplateCont&) = delete;

    Template2DWrap* template_wrap() { return &bundle_; }
    // Destroys every template and puts an empty manager over the same engine in place.
    void reset_manager();

    // A wrapper already holding `source`; the query's error reaches the caller.
    std::unique_ptr<interf_2D::IMSourceWrap> create_source_wrap(const MSourceType& source);
    // A new template of that name (names may repeat); the manager keeps it.
    I2DSourceTemplate* create_template(std::string_view name);
    // A new template of that name and a component showing it; the caller adds the component.
    std::shared_ptr<TemplateSurfaceComponent> create_template_surface(std::string_view name);

    std::vector<I2DSourceTemplate*> templates() const { return bundle_.manager->templates(); }

private:
    void build_bundle();
    // `hold` wrapped so that letting go of it also drops the template's source from the
    // workspace's table once no template plays it.
    std::shared_ptr<void> releasing_source(std::shared_ptr<void> hold, I2DSourceTemplate* source);

    MediaAssets* media_ = nullptr;
    // Expires with the container: a hold that outlives it touches neither table nor manager.
    std::shared_ptr<SurfTemplateCont*> life_ = std::make_shared<SurfTemplateCont*>(this);
    interf_2D::PlayerMaker engine_;
    SourceCreatorList own_creators_;
    const SourceCreatorList* creators_;
    std::shared_ptr<IMCreatorQuery> query_;
    Template2DWrap bundle_;
};

// Named players of `engine`: each stays in the engine (and its mix) while the template holds it.
interf_2D::PlayerMaker engine_players(MediaEngine& engine);

}  // namespace velmar::vosk
