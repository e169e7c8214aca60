#include "media/audio/sdl_system.hpp"

#include <SDL2/SDL.h>

#include <mutex>

namespace velmar::media::audio {

namespace {

// Guards the remembered holder and SDL's own (unsynchronised) init and quit, so two threads
// opening devices at once share one holder.
std::mutex holder_mutex;
std::weak_ptr<SDLSystem> holder;

}  // namespace

std::shared_ptr<SDLSystem> SDLSystem::get() {
    std::lock_guard lock(holder_mutex);
    if (auto alive = holder.lock()) return alive;
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    std::shared_ptr<SDLSystem> created(new SDLSystem());
    holder = created;
    return created;
}

SDLSystem::~SDLSystem() {
    std::lock_guard lock(holder_mutex);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace velmar::media::audio

namespace velmar::media {

std::vector<std::string> list_audio_capture_devices() {
    const auto sdl = audio::SDLSystem::get();
    std::vector<std::string> names;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 1);
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

}  // namespace velmar::media
