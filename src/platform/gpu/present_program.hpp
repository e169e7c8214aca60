#pragma once
// The program that shows a back buffer in a window: a full-window triangle whose pixels fetch the
// back buffer's texels upside down, one to one. llvmpipe keeps this program's compiled code in its
// shader cache; the blitter that a framebuffer blit goes through is compiled anew in every process,
// which made the first present the slowest step of a start.
#include "platform/gpu/formats.hpp"

namespace velmar::gpu {

class PresentProgram {
public:
    PresentProgram() = default;
    ~PresentProgram();
    PresentProgram(const PresentProgram&) = delete;
    PresentProgram& operator=(const PresentProgram&) = delete;

    // Draws `texture` (`height` rows) flipped into the bound draw framebuffer, which must have the
    // texture's size; texture unit 0 and the bound program are changed. False when the program
    // did not link (the caller blits instead).
    bool draw(GLuint texture, GLint height, GLuint empty_vao);

private:
    GLuint program_ = 0;
    bool failed_ = false;
};

}  // namespace velmar::gpu
