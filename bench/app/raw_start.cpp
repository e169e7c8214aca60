// The least a program with the editor's window can do before its first frame: open an SDL window,
// make an OpenGL 4.5 core context, compile and link the given GLSL programs (separable, as the
// editor's programs are), build and upload the editor's font atlas, draw one Dear ImGui frame with
// the seven menu titles through Dear ImGui's own OpenGL 3 renderer and present it. It then waits
// for the window to be closed.
//
//   raw_start <title> <width> <height> <font.ttf> <program.vert|.frag>...
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <imgui.h>

#include "imgui_impl_opengl3.h"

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
    if (argc < 5) {
        std::fprintf(stderr, "usage: raw_start <title> <width> <height> <font.ttf> <programs>...\n");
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
    for (int i = 5; i < argc; ++i) {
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

    // The editor's font, size and ranges; its menu bar's black under white titles.
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2026, 0x2026, 0};
    if (!io.Fonts->AddFontFromFileTTF(argv[4], 16.0f, nullptr, ranges)) {
        std::fprintf(stderr, "raw_start: no font %s\n", argv[4]);
        return 1;
    }
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Colors[ImGuiCol_MenuBarBg] = {0, 0, 0, 1};
    ImGui::GetStyle().Colors[ImGuiCol_Text] = {1, 1, 1, 1};
    if (!ImGui_ImplOpenGL3_Init("#version 450")) return 1;

    const auto present = [window, &io] {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        io.DisplaySize = {float(w), float(h)};
        io.DeltaTime = 1.0f / 60.0f;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        if (ImGui::BeginMainMenuBar()) {
            for (const char* title :
                 {"File", "View", "Create", "Presentation & Recording", "Widgets", "Settings", "Help"})
                if (ImGui::BeginMenu(title)) ImGui::EndMenu();
            ImGui::EndMainMenuBar();
        }
        ImGui::Render();
        glViewport(0, 0, w, h);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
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
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return failed ? 1 : 0;
}
