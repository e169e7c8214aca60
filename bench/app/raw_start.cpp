// The least a program with the editor's window can do before its first frame: open an SDL window,
// make an OpenGL 4.5 core context, compile and link the given GLSL programs (separable, as the
// editor's programs are) and present one cleared frame. It then waits for the window to be
// closed.
//
//   raw_start <title> <width> <height> <program.vert|.frag>...
//
// The frame is cleared to (255, 0, 255) so a watcher can tell it was presented.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ends_with(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: raw_start <title> <width> <height> <programs>...\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(argv[1], SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          std::atoi(argv[2]), std::atoi(argv[3]), SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    SDL_GL_SetSwapInterval(0);

    int failed = 0;
    for (int i = 4; i < argc; ++i) {
        const std::string path = argv[i];
        const std::string source = read_text(argv[i]);
        const char* text = source.c_str();
        const GLuint program = glCreateShaderProgramv(ends_with(path, ".vert") ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER,
                                                      1, &text);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) ++failed;
    }
    if (failed) std::fprintf(stderr, "raw_start: %d programs did not link\n", failed);

    const auto present = [window] {
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    };
    present();

    for (SDL_Event event; SDL_WaitEvent(&event);) {
        if (event.type == SDL_QUIT) break;
        if (event.type != SDL_WINDOWEVENT) continue;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) break;
        // Without a compositor an uncovered window has lost its pixels.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) present();
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return failed ? 1 : 0;
}
