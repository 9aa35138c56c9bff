/*
 * The constructor replaces unusable input with defaults: a white texture, the whole image, 100
 * pixels per unit. uvRect then divides the pixel rect by the texture size.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

namespace engine {

Sprite::Sprite(std::string path, std::shared_ptr<Texture> texture, Rect rect, glm::vec2 pivot,
               glm::vec4 border, float pixelsPerUnit)
    : Asset(Kind, std::move(path)),
      m_texture(std::move(texture)),
      m_pivot(pivot),
      m_pixelsPerUnit(pixelsPerUnit) {
    if (!m_texture) m_texture = Texture::White();
    const Rect whole{0, 0, static_cast<float>(m_texture->width()), static_cast<float>(m_texture->height())};
    m_rect = rect.empty() ? whole : rect.Intersect(whole);
    // Catches a rect lying wholly outside the texture.
    if (m_rect.empty()) m_rect = whole;
    // A border cannot be wider than the sprite: keep each pair inside the rect.
    glm::vec4 b = glm::max(border, glm::vec4(0.0f));
    b.x = std::min(b.x, m_rect.width);
    // The first side takes its share and the opposite one gets what remains: width 10 with borders
    // 8 and 6 gives 8 and 2.
    b.z = std::min(b.z, m_rect.width - b.x);
    b.y = std::min(b.y, m_rect.height);
    b.w = std::min(b.w, m_rect.height - b.y);
    m_border = b;
    // Written as a negation so that NaN is replaced too.
    if (!(m_pixelsPerUnit > 0)) m_pixelsPerUnit = 100.0f;
}

Rect Sprite::uvRect() const {
    const float w = static_cast<float>(std::max(1, m_texture->width()));
    const float h = static_cast<float>(std::max(1, m_texture->height()));
    return {m_rect.x / w, m_rect.y / h, m_rect.width / w, m_rect.height / h};
}

}  // namespace engine
