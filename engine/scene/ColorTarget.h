#pragma once
// A component with a colour that animators (and any other code) may drive: a renderer's tint, a UI
// graphic's colour. A component implements it next to its base class,
//
//     class Image : public Graphic, public ColorTarget { ... };
//
// and animation clips' "color" curves write to the first one on an object (or the one named by its
// type). Colours are in 0..1 (Color.h).

#include "engine/scene/Color.h"

namespace engine {

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& color) = 0;
};

}  // namespace engine
