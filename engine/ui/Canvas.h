#pragma once
// A canvas: the root of a tree of UI objects that is drawn over the 3D scene and receives pointer
// events. A root canvas (one with no enabled canvas above it) covers the whole screen; its size in
// canvas units is the screen's size divided by its scale factor (set by a canvas scaler on the same
// object). Root canvases draw in order of `sortingOrder`, lowest first, then in hierarchy order;
// inside a canvas, objects draw in hierarchy order (a parent before its children, the last child on
// top).
//
// A canvas below another one (a screen's own canvas) draws in its place in the hierarchy; disabling
// it hides what is below it. Its graphics receive pointer events only when it has an enabled
// GraphicRaycaster, as do a root canvas's.

#include <glm/glm.hpp>

#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas : public Component {
public:
    int sortingOrder = 0;

    template <class V>
    void Fields(V& v) {
        v("sortingOrder", sortingOrder);
    }

    // No enabled canvas on an active object above this one.
    bool isRootCanvas() const;
    // The root canvas this one is drawn in (itself when it is a root).
    const Canvas* rootCanvas() const;
    // Canvas units to pixels, the root canvas's.
    float scaleFactor() const;
    // The screen area a root canvas covers, in pixels.
    Rect pixelRect() const;
    // A root canvas's size in canvas units.
    glm::vec2 rootSize() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
