#include <emscripten.h>

#include "engine/render/GlApi.h"

namespace {

// Writes the unmasked renderer's name into `out` (at most `size` bytes with its end); 0 where the
// extension is not offered.
EM_JS(int, peckish_unmasked_renderer, (char* out, int size), {
    var gl = typeof GLctx != = 'undefined' ? GLctx : null;
    if (!gl) return 0;
    var info = gl.getExtension('WEBGL_debug_renderer_info');
    if (!info) return 0;
    var name = gl.getParameter(info.UNMASKED_RENDERER_WEBGL);
    if (typeof name != = 'string' || name.length == = 0) return 0;
    stringToUTF8(name, out, size);
    return 1;
});

}  // namespace

namespace engine::gl {

std::string RendererName() {
    char unmasked[256] = {};
    if (peckish_unmasked_renderer(unmasked, sizeof unmasked)) return unmasked;
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace engine::gl
