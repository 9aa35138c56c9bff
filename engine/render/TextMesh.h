#pragma once
// Text drawn in the world on its object's x-y plane (readable from a camera looking along +z):
// `characterSize` units per em, aligned on the object's origin. Glyphs are rasterised at
// `fontSize` pixels, so large text seen close needs a larger fontSize to stay sharp.

#include <string>

#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class TextMesh final : public Component {
public:
    std::string text;
    AssetRef<Font> font;      // empty: the default font
    float characterSize = 1;  // units per em
    int fontSize = 64;        // raster size in pixels
    Color color = Color::White();
    std::string alignment = "Center";  // "Left", "Center", "Right": which side sits on the origin
    std::string anchor = "Middle";     // "Top", "Middle", "Bottom"

    // Engine side: the glyph quads in pixels of fontSize, with the scale from those to the object's
    // units; null when there is nothing to draw.
    const DrawList2D* Geometry(float* unitsPerPixel);

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("font", font);
        v("characterSize", characterSize);
        v("fontSize", fontSize);
        v("color", color);
        v("alignment", alignment);
        v("anchor", anchor);
    }
    void AfterFieldsLoaded();

private:
    DrawList2D m_geometry;
};

}  // namespace engine
