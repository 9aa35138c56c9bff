#pragma once
// An image: a sprite (or, without one, plain colour) drawn over the rectangle and tinted by the
// colour.
//
// - Simple: the sprite stretched over the rectangle (with preserveAspect, fitted inside it).
// - Sliced: the sprite's border (its .sprite.json) keeps its size and the middle stretches; without
//   fillCenter the middle is left out. A sprite without a border draws as Simple.
// - Tiled: the sprite repeated at its natural size from the bottom-left corner.
// - Filled: only `fillAmount` (0..1) of the sprite: a horizontal or vertical part from the fill origin,
//   or a pie swept around the centre (Radial360), an edge's middle (Radial180) or a corner (Radial90),
//   clockwise or not.
// The kind is stored as "imageType" in templates (0 to 3 in this order), "type" being the component's.
//
// Fill origins (the number stored): Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90
// 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; Radial180 0 bottom, 1 left, 2 top, 3 right;
// Radial360 0 bottom, 1 right, 2 top, 3 left.
//
// A sprite's natural size in canvas units is its size in pixels times 100 / (its pixels per unit ×
// pixelsPerUnitMultiplier): a sprite drawn at twice the resolution with 200 pixels per unit keeps the
// size of one drawn at 100.

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/scene/AssetRef.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class UIImage : public Graphic {
public:
    AssetRef<Sprite> sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;  // clamped to 0..1 when drawn
    bool fillClockwise = true;
    int fillOrigin = 0;
    float pixelsPerUnitMultiplier = 1;

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("sprite", sprite);
        v("imageType", type);  // "type" names the component in templates
        v("preserveAspect", preserveAspect);
        v("fillCenter", fillCenter);
        v("fillMethod", fillMethod);
        v("fillAmount", fillAmount);
        v("fillClockwise", fillClockwise);
        v("fillOrigin", fillOrigin);
        v("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
    }

    void SetSprite(std::shared_ptr<Sprite> s) { sprite = AssetRef<Sprite>(std::move(s)); }
    // Drawn instead of `sprite` while set (a button's pressed sprite).
    std::shared_ptr<Sprite> overrideSprite;
    Sprite* activeSprite() const { return overrideSprite ? overrideSprite.get() : sprite.get(); }

    // The active sprite's natural size in canvas units (zero without a sprite).
    glm::vec2 nativeSize() const;
    // Pins the rectangle's anchors together and sizes it to the sprite's natural size.
    void SetNativeSize() override;

    const Texture* mainTexture() const override;
    float preferredWidth() const override { return nativeSize().x; }
    float preferredHeight() const override { return nativeSize().y; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    float UnitsPerPixel(const Sprite& s) const;
    void Simple(VertexHelper& vh, const Sprite* s, Rect r) const;
    void Sliced(VertexHelper& vh, const Sprite& s, const Rect& r) const;
    void Tiled(VertexHelper& vh, const Sprite& s, const Rect& r) const;
    void Filled(VertexHelper& vh, const Sprite* s, const Rect& r) const;
};

}  // namespace engine
