/*
 * Turns a string and its font settings into glyph quads for the Renderer, which holds the
 * component while it is enabled. Loading replaces unknown alignment words and clamps the raster
 * size; Geometry() guards its input again, since the public fields can change after loading.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

ENGINE_COMPONENT(TextMesh);

void TextMesh::AfterFieldsLoaded() {
    if (alignment != "Left" && alignment != "Center" && alignment != "Right") {
        Log::Error("text alignment \"" + alignment + "\" is unknown; using Center");
        alignment = "Center";
    }
    if (anchor != "Top" && anchor != "Middle" && anchor != "Bottom") {
        Log::Error("text anchor \"" + anchor + "\" is unknown; using Middle");
        anchor = "Middle";
    }
    fontSize = std::clamp(fontSize, 1, Font::kMaxRasterSize);
}

// Returns a member list that the next call clears. Test the pointer before reading unitsPerPixel,
// which an early return leaves unwritten. With characterSize 1 and fontSize 64 the scale is 1/64 =
// 0.015625.
const DrawList2D* TextMesh::Geometry(float* unitsPerPixel) {
    m_geometry.Clear();
    Font* f = font ? font.get() : Font::Default().get();
    // The negated test rejects NaN as well as zero and negative sizes.
    if (!f || text.empty() || !(characterSize > 0)) return nullptr;
    TextStyle style;
    style.size = static_cast<float>(std::clamp(fontSize, 1, Font::kMaxRasterSize));
    style.color = color;
    style.wrap = false;
    style.align = alignment == "Left"    ? TextAlign::Left
                  : alignment == "Right" ? TextAlign::Right
                                         : TextAlign::Center;
    style.verticalAlign = anchor == "Top"      ? TextVerticalAlign::Top
                          : anchor == "Bottom" ? TextVerticalAlign::Bottom
                                               : TextVerticalAlign::Middle;
    // A rectangle of no size at the origin: alignment then places the text around the origin.
    m_geometry.AddText(*f, Rect{}, text, style);
    *unitsPerPixel = characterSize / style.size;
    return m_geometry.empty() ? nullptr : &m_geometry;
}

void TextMesh::OnEnable() {
    world()->GetSystem<Renderer>().Add(this);
}
void TextMesh::OnDisable() {
    if (Renderer* r = world()->FindSystem<Renderer>()) r->Remove(this);
}

}  // namespace engine
