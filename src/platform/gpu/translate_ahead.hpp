#pragma once
// Programs translated before a device asks for them: the start-up hands over the containers it
// is about to make shaders from, and they are translated on a thread of their own while the
// window system and the GL context are being set up. A device takes each translation from here
// (waiting for one that is being made) instead of making it again.
#include "platform/gpu/shader_translator.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmar::gpu {

// The key of a translation: the stage, then the container's bytes.
std::string translation_key(const void* code, std::size_t length, Stage stage);

// Starts one thread that calls `read_containers` and translates what it returns (containers that
// are not vertex, pixel or geometry programs are left out); a read that throws translates
// nothing. Returns at once; a second call while the first runs waits for that one first.
void translate_ahead(std::function<std::vector<std::string>()> read_containers);

// The translation made ahead for this key, given up by the store (the device keeps its own);
// waits while the key is being translated; empty when it was never handed over. What the
// translator threw for it is thrown here.
std::shared_ptr<const Translation> take_translated_ahead(const std::string& key);

}  // namespace velmar::gpu
