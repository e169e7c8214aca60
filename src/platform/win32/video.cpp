#include "platform/gpu/d3d11.hpp"
#include "platform/gpu/gl_context.hpp"
#include "platform/win32/windows.hpp"

#include <SDL.h>

#include <mutex>

namespace velmar::win32 {

bool init_video() {
    static const bool ok = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        // Windows and the GPU layer's context must agree on the GL configuration.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_StartTextInput();
        // The X server's times of input events (messages.cpp).
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        // SDL unloads its GL library with the last GL window and loads it afresh with the next;
        // a hidden window of our own keeps it loaded for the process.
        if (!SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) return false;
        gpu::set_gl_context_factory([] { return gpu::make_sdl_context(); });
        return true;
    }();
    return ok;
}

HMODULE GetModuleHandleA(const char* name) {
    // Only the program itself is asked for.
    static int self = 0;
    return name ? nullptr : &self;
}

}  // namespace velmar::win32
