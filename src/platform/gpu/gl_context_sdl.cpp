/*
 * Makes an OpenGL context through SDL and presents with it into windows owned by others. The
 * context owns a hidden window to be current on; to present, bind_window moves it to the target
 * window, swap_window shows the result, and make_current moves it back.
 */
#include "platform/gpu/gl_context.hpp"

#include <SDL.h>

namespace velmar::gpu {
namespace {

// The context is made with a hidden 1x1 window of its own, so it can be current before any swap
// chain exists; presenting binds it to the swap chain's window instead.
class SdlContext final : public IGlContext {
public:
    SdlContext(SDL_Window* own, SDL_GLContext context) : own_(own), context_(context) {}
    // The context is unbound and deleted before the window it was created with; windows passed to
    // bind_window are not touched.
    ~SdlContext() override {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(own_);
    }
    bool make_current() override { return SDL_GL_MakeCurrent(own_, context_) == 0; }
    void release_current() override { SDL_GL_MakeCurrent(nullptr, nullptr); }
    bool bind_window(void* window) override {
        return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), context_) == 0;
    }
    bool window_size(void* window, int* width, int* height) override {
        // Drawable pixels, which can exceed the window's size in screen units on high-DPI
        // displays.
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), width, height);
        return true;
    }
    void swap_window(void* window) override { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window)); }
    void* proc_address(const char* name) override { return SDL_GL_GetProcAddress(name); }

private:
    SDL_Window* own_;
    SDL_GLContext context_;
};

}  // namespace

std::unique_ptr<IGlContext> make_sdl_context() {
    // SDL reads these when a window and its context are created, so they must come before both
    // calls. They stay set for OpenGL windows created later.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* own = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!own) return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(own);
    if (!context) {
        SDL_DestroyWindow(own);
        return nullptr;
    }
    // Turns off waiting for vertical sync. It acts on the current context, which
    // SDL_GL_CreateContext has just made this one.
    SDL_GL_SetSwapInterval(0);
    return std::make_unique<SdlContext>(own, context);
}

}  // namespace velmar::gpu
