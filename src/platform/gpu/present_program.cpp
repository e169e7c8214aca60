/*
 * Copies a back buffer to the bound framebuffer, flipped vertically, by drawing one triangle that
 * covers it. The program is linked on the first draw and reused. Drawing and destruction both need
 * the GL context current.
 */
#include "platform/gpu/present_program.hpp"

namespace velmar::gpu {

namespace {

// Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), so one triangle covers the viewport
// without any vertex buffer.
constexpr const char* vertex_source = R"(#version 450
void main() {
    const vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Window row 0 is the bottom row; the back buffer's row 0 is the top one.
constexpr const char* fragment_source = R"(#version 450
layout(binding = 0) uniform sampler2D back_buffer;
layout(location = 0) uniform int rows;
layout(location = 0) out vec4 colour;
void main() {
    const ivec2 pixel = ivec2(gl_FragCoord.xy);
    colour = texelFetch(back_buffer, ivec2(pixel.x, rows - 1 - pixel.y), 0);
}
)";

// Compile status is not read here: a shader that failed to compile makes the link fail, which
// link_program reports as 0.
GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint link_program() {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) return program;
    glDeleteProgram(program);
    return 0;
}

}  // namespace

PresentProgram::~PresentProgram() {
    if (program_) glDeleteProgram(program_);
}

bool PresentProgram::draw(GLuint texture, GLint height, GLuint empty_vao) {
    // A failed link is remembered, so it is not tried again on every present.
    if (failed_) return false;
    if (!program_) {
        program_ = link_program();
        failed_ = program_ == 0;
        if (failed_) return false;
    }
    glUseProgram(program_);
    // The row count drives the flip: at height 720, window row 0 reads texel row 719.
    glProgramUniform1i(program_, 0, height);
    // A core profile refuses to draw without a vertex array object, even one with no attributes.
    glBindVertexArray(empty_vao);
    glBindTextureUnit(0, texture);
    // A sampler object left on unit 0 would override the texture's own parameters.
    glBindSampler(0, 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Draws go back to the bound program pipeline.
    glUseProgram(0);
    return true;
}

}  // namespace velmar::gpu
