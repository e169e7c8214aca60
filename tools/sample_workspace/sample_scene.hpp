#pragma once
// The scene of the shipped sample: a grey floor, a blue cube, a red sphere, a directional and a spot light,
// added to the back end's default scene.
#include "app/backend/app_backend.hpp"

#include <filesystem>
#include <functional>

namespace velmar::vosk::sample {

void build_sample_scene(AppBackend& app);

// A back end on a headless device (with its default scene), `build` run on it, and the result saved
// as a workspace root; false when the save reported a message (printed on the error output).
bool save_built_workspace(const std::filesystem::path& root, const std::function<void(AppBackend&)>& build);

}  // namespace velmar::vosk::sample
