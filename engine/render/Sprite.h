#pragma once
// A rectangle of a texture drawn in screen space or on a sprite renderer. Loaded from PNG files for
// AssetKind::Sprite; an optional file beside the picture, NAME.sprite.json, gives slicing data:
//
//     {"border": [left, bottom, right, top], "pivot": [0.5, 0.5], "pixelsPerUnit": 100}
//
// The border (pixels) marks the edges that a sliced draw keeps unscaled.

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/io/Resources.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite final : public Asset {
public:
    static constexpr AssetKind Kind = AssetKind::Sprite;

    // The whole texture when `rect` is empty.
    Sprite(std::string path, std::shared_ptr<Texture> texture, Rect rect = {}, glm::vec2 pivot = {0.5f, 0.5f},
           glm::vec4 border = glm::vec4(0.0f), float pixelsPerUnit = 100.0f);

    Texture* texture() const { return m_texture.get(); }
    const std::shared_ptr<Texture>& sharedTexture() const { return m_texture; }
    // In texture pixels from the bottom-left corner.
    const Rect& rect() const { return m_rect; }
    // 0..1 within the rect; (0.5, 0.5) is the centre.
    glm::vec2 pivot() const { return m_pivot; }
    // Left, bottom, right, top, in pixels.
    glm::vec4 border() const { return m_border; }
    bool hasBorder() const { return m_border != glm::vec4(0.0f); }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    // Natural size in pixels.
    glm::vec2 size() const { return m_rect.size(); }
    // The rect in texture coordinates (0..1, bottom-left origin).
    Rect uvRect() const;

private:
    std::shared_ptr<Texture> m_texture;
    Rect m_rect;
    glm::vec2 m_pivot;
    glm::vec4 m_border;
    float m_pixelsPerUnit;
};

}  // namespace engine
