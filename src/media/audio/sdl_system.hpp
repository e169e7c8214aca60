#pragma once
// The SDL audio subsystem as a shared object: initialised while any holder lives.
#include <memory>
#include <string>
#include <vector>

namespace velmar::media::audio {

class SDLSystem {
public:
    // The live holder, or a new one (initialising SDL audio) when none is left.
    static std::shared_ptr<SDLSystem> get();
    ~SDLSystem();
    SDLSystem(const SDLSystem&) = delete;
    SDLSystem& operator=(const SDLSystem&) = delete;

private:
    SDLSystem() = default;
};

}  // namespace velmar::media::audio

namespace velmar::media {

// Names of the audio capture devices, in SDL's order.
std::vector<std::string> list_audio_capture_devices();

}  // namespace velmar::media
