#pragma once
// The seam between the GPU layer and whatever provides its OpenGL 4.5 core context: headless EGL
// by default; the window layer installs an SDL-backed factory so that swap chains can present.
#include <functional>
#include <memory>

namespace velmar::gpu {

class IGlContext {
public:
    virtual ~IGlContext() = default;
    // Makes the context current on the calling thread (the GL thread), with no window bound.
    virtual bool make_current() = 0;
    virtual void release_current() = 0;
    // Makes the context current with `window` (a native window of the window layer) as the default
    // framebuffer; false when this context cannot present there.
    virtual bool bind_window(void* window) = 0;
    // The drawable size of `window` in pixels.
    virtual bool window_size(void* window, int* width, int* height) = 0;
    virtual void swap_window(void* window) = 0;
    // A GL entry point the GL library does not export itself; null when there is none.
    virtual void* proc_address(const char* name) = 0;
};

// Called on the GL thread; returns null when no context can be made.
using GlContextFactory = std::function<std::unique_ptr<IGlContext>()>;

// EGL on Mesa's surfaceless platform: FBO rendering only, no windows.
std::unique_ptr<IGlContext> make_egl_surfaceless_context();

// SDL's GL context (the caller has initialised SDL video): presents into SDL windows made with
// SDL_WINDOW_OPENGL.
std::unique_ptr<IGlContext> make_sdl_context();

// The factory devices created from now on use (the EGL one until replaced).
void set_gl_context_factory(GlContextFactory factory);
GlContextFactory gl_context_factory();

}  // namespace velmar::gpu
