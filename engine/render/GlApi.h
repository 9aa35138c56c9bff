#pragma once
// The OpenGL the device draws with, the one place its two forms differ: OpenGL 3.3 core through
// epoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser. The device keeps to what both offer;
// what only the desktop has is named here and left out in the browser.

#include <string>

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>

namespace engine::gl {
// The shaders' version line.
inline constexpr const char* kGlslVersion = "#version 300 es\n";
// The context's version as major * 10 + minor (30 for ES 3.0).
inline int Version() {
    return 30;
}
inline constexpr int kVersionNeeded = 30;
inline constexpr const char* kApiName = "OpenGL ES";
}  // namespace engine::gl

#else
#include <epoxy/gl.h>

// Desktop OpenGL only: multisampled textures (the browser draws without multisampling) and texture
// swizzles (the browser uploads alpha-only images as white with their alpha).
#define PECKISH_GL_DESKTOP 1

namespace engine::gl {
inline constexpr const char* kGlslVersion = "#version 330 core\n";
inline int Version() {
    return epoxy_gl_version();
}
inline constexpr int kVersionNeeded = 33;
inline constexpr const char* kApiName = "OpenGL";
}  // namespace engine::gl

#endif

namespace engine::gl {
// The name of what draws: GL_RENDERER on the desktop ("llvmpipe (LLVM 15.0.6, 256 bits)"); in the
// browser, whose GL_RENDERER names only the browser, the one its debug-info extension unmasks
// ("ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device ...))") where it is offered.
std::string RendererName();
}  // namespace engine::gl
