// The yardstick of the web build's start: a bare WebGL 2 program built the same way as the game
// (the same compiler, flags and page layout), that makes the same context on the page's canvas and
// draws one frame from the browser's animation frames (a cleared screen and one triangle). Loaded
// beside the game by bench/web.mjs (see the README's performance section).

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

namespace {

const char* kVertex = R"(#version 300 es
const vec2 corners[3] = vec2[3](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(0.0, 0.5));
void main() { gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0); })";
const char* kFragment = R"(#version 300 es
precision mediump float;
out vec4 colour;
void main() { colour = vec4(0.95, 0.75, 0.2, 1.0); })";

GLuint Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint g_program = 0;
GLuint g_vao = 0;

void Frame() {
    glViewport(0, 0, 540, 960);
    glClearColor(0.2f, 0.4f, 0.7f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(g_program);
    glBindVertexArray(g_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    emscripten_cancel_main_loop();
}

}  // namespace

int main() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.alpha = false;
    attributes.depth = false;
    attributes.antialias = false;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        std::fprintf(stderr, "bare_webgl: no WebGL 2 context\n");
        return 1;
    }
    emscripten_webgl_make_context_current(context);
    emscripten_set_canvas_element_size("#canvas", 540, 960);
    g_program = glCreateProgram();
    glAttachShader(g_program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(g_program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(g_program);
    glGenVertexArrays(1, &g_vao);
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
