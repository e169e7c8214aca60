/*
 * Makes an OpenGL context that renders without a window, and holds the process-wide choice of how
 * contexts are made. Contexts share one display and are handed over not yet current, so the caller
 * must bind them on its own thread. The factory is replaced and read under one mutex; readers get
 * a copy, so making a context does not hold the lock.
 */
#include "platform/gpu/gl_context.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <mutex>

namespace velmar::gpu {
namespace {

class EglSurfacelessContext final : public IGlContext {
public:
    EglSurfacelessContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    // Unbinds first, because EGL puts off destroying a context that is still current. The display
    // stays initialised for other contexts.
    ~EglSurfacelessContext() override {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    bool make_current() override {
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    void release_current() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
    bool bind_window(void*) override { return false; }
    bool window_size(void*, int*, int*) override { return false; }
    void swap_window(void*) override {}
    void* proc_address(const char* name) override { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

private:
    EGLDisplay display_;
    EGLContext context_;
};

// One display for the process: eglTerminate would pull it from under other devices.
EGLDisplay surfaceless_display() {
    // Runs once, even when several threads call; a failure is kept too, so later calls get
    // EGL_NO_DISPLAY without another try.
    static EGLDisplay display = [] {
        auto get_platform_display =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!get_platform_display) return EGL_NO_DISPLAY;
        EGLDisplay d = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY || eglInitialize(d, nullptr, nullptr) != EGL_TRUE) return EGL_NO_DISPLAY;
        return d;
    }();
    return display;
}

}  // namespace

std::unique_ptr<IGlContext> make_egl_surfaceless_context() {
    EGLDisplay display = surfaceless_display();
    // The bound API is per-thread state whose default is OpenGL ES, so it is set before each
    // context is created.
    if (display == EGL_NO_DISPLAY || eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return nullptr;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No config is given, as the context is only ever bound without surfaces.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) return nullptr;
    return std::make_unique<EglSurfacelessContext>(display, context);
}

namespace {
std::mutex factory_mutex;
GlContextFactory& factory_slot() {
    static GlContextFactory factory = [] { return make_egl_surfaceless_context(); };
    return factory;
}
}  // namespace

void set_gl_context_factory(GlContextFactory factory) {
    std::lock_guard lock(factory_mutex);
    // An empty function restores the EGL default, so the slot always holds something callable.
    factory_slot() = factory ? std::move(factory) : GlContextFactory([] { return make_egl_surfaceless_context(); });
}

GlContextFactory gl_context_factory() {
    std::lock_guard lock(factory_mutex);
    return factory_slot();
}

}  // namespace velmar::gpu
