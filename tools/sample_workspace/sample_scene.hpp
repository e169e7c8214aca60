#pragma once
// The scene of the shipped sample: a grey floor, a blue cube, a red sphere, a directional and a spot light,
// added to the back end's default scene.
#include "app/backend/app_backend.hpp"

namespace velmar::vosk::sample {

void build_sample_scene(AppBackend& app);

}  // namespace velmar::vosk::sample
