#pragma once
// Base of everything the UI draws and ray-casts: it has a rectangle (its object's RectTransform), a
// colour and a mesh that it builds in OnPopulateMesh; the mesh modifiers on its object (shadows,
// outlines, a game's gradient) rewrite that mesh before it is drawn. The default mesh is the rectangle
// in the colour.
//
// A graphic with `raycastTarget` catches the pointer over its rectangle, whatever its colour or alpha
// (a graphic that draws nothing still catches it), when its canvas has an enabled GraphicRaycaster.
//
// Two colours multiply at drawing: `color`, the graphic's own (what animator clips animate, through
// ColorTarget), and the tint that widget states put on it (a pressed button's darker look, a toggle's
// checkmark fading out), which cross-fades over real time.

#include <glm/glm.hpp>

#include "engine/scene/Behaviour.h"
#include "engine/scene/ColorTarget.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Canvas;
class RectTransform;
class Texture;

class Graphic : public Behaviour, public ColorTarget, public ILayoutElement {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above this object.
    const Canvas* canvas() const;

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    // The state tint as it is now (white when no state has tinted the graphic).
    Color tint() const;
    void SetTint(const Color& tint);
    // Fades the tint (its colour, its alpha or both) to `target` over `duration` seconds of real time
    // (or game time); 0 sets it at once.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale = true,
                        bool useAlpha = true, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale = true);

    // Builds the mesh into `vh` (whose rect and scale the caller has set): OnPopulateMesh, then every
    // active mesh modifier of the object in component order.
    void PopulateMesh(VertexHelper& vh);
    // The texture the default mesh samples (null: plain white).
    virtual const Texture* mainTexture() const { return nullptr; }
    // Sizes the rectangle to the graphic's natural size (an image's sprite); nothing by default.
    virtual void SetNativeSize() {}
    // Whether a point inside the rectangle (local space) counts as a hit; true by default.
    virtual bool IsRaycastLocationValid(glm::vec2 /*localPoint*/) const { return true; }

protected:
    virtual void OnPopulateMesh(VertexHelper& vh);

private:
    Color m_tintFrom = Color::White();
    Color m_tintTo = Color::White();
    double m_fadeStart = 0;
    float m_fadeDuration = 0;
    bool m_fadeRealtime = true;
};

}  // namespace engine
