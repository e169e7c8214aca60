#pragma once
// The workspace's view of the surface templates: their text block and a fresh manager per load.
#include "engine/scene/scene.hpp"
#include "sub_modules/surface_2d_template/surf_template_cont.hpp"
#include "workspace/objects/template_2d.hpp"

namespace velmar::vosk {

class TemplateBlockContainer final : public workspace::ITemplate2DContainer {
public:
    TemplateBlockContainer(SurfTemplateCont& templates, engine::IScene& scene) : templates_(templates), scene_(scene) {}

    // The scene's template surfaces go first: a load that fails after this point leaves the old
    // objects in the scene, and they must not show templates that no longer exist.
    void reset_manager() override;
    std::string save_text() override { return interf_2D::save_template_2d_text(manager()); }
    bool load_text(std::string_view text) override {
        return interf_2D::load_template_2d_text(manager(), *templates_.template_wrap()->wrap_creator, text);
    }
    interf_2D::Template2DSourceManager* template_manager() override { return manager(); }

private:
    interf_2D::Template2DSourceManager* manager() { return templates_.template_wrap()->manager.get(); }

    SurfTemplateCont& templates_;
    engine::IScene& scene_;
};

}  // namespace velmar::vosk
