#pragma once
// Gives a game object a media source to show: on the template of its template surface, or on a
// new template and surface named after the object.
#include "engine/scene/game_object.hpp"
#include "media/core/creator.hpp"
#include "sub_modules/surface_2d_template/surf_template_cont.hpp"

namespace velmar::vosk {

// A new wrapper for `source` replaces the template's, so that the saved creator name is the one
// that made this source. The wrapper is made first: when the container cannot say which creator
// made the source (std::runtime_error), nothing is changed.
void apply_media_source(SurfTemplateCont& templates, engine::IGameObject& object, const MSourceType& source);

}  // namespace velmar::vosk
