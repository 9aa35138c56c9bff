/*
 * Returns GL's own GL_RENDERER string, or an empty one for null.
 */
#include "engine/render/GlApi.h"

namespace engine::gl {

std::string RendererName() {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace engine::gl
