/*
 * Works out where a canvas stands among the canvases above it and how its units map to pixels, and
 * enters it in or takes it out of the UISystem as it is enabled or disabled. Scale questions climb
 * to the root canvas first, so a scaler on a nested canvas has no effect.
 */
#include "engine/ui/Canvas.h"

#include "engine/io/Screen.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UISystem.h"

namespace engine {

ENGINE_COMPONENT(Canvas);

namespace {

// The nearest enabled canvas above `from` (exclusive).
const Canvas* CanvasAbove(const Canvas& from) {
    for (const Transform* t = from.transform()->parent(); t; t = t->parent()) {
        if (const Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    }
    return nullptr;
}

}  // namespace

bool Canvas::isRootCanvas() const {
    return !gameObject() || !CanvasAbove(*this);
}

const Canvas* Canvas::rootCanvas() const {
    if (!gameObject()) return this;
    const Canvas* root = this;
    while (const Canvas* above = CanvasAbove(*root))
        root = above;
    return root;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    const CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    return scaler->ScaleFor(root->pixelRect().size());
}

Rect Canvas::pixelRect() const {
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

glm::vec2 Canvas::rootSize() const {
    // A 1080 by 1920 screen at scale 2 gives 540 by 960 units.
    return pixelRect().size() / scaleFactor();
}

void Canvas::OnEnable() {
    world()->GetSystem<UISystem>().Add(this);
}

void Canvas::OnDisable() {
    // FindSystem, unlike GetSystem, doesn't create a UISystem just to remove from it.
    if (UISystem* ui = world()->FindSystem<UISystem>()) ui->Remove(this);
}

}  // namespace engine
