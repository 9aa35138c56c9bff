/*
 * Builds the mesh of an image as a plain, nine-part, repeated or partly filled rectangle.
 * OnPopulateMesh chooses the builder from the type and falls back to a plain quad where a sprite
 * or its border is lacking. The builders share UnitsPerPixel to turn sprite pixels into local
 * units. Radial fills compute a centre, a start angle and a signed sweep, and Pie cuts that sector
 * out of the rectangle with the help of Exit and Direction.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/scene/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_COMPONENT(UIImage);

namespace {

constexpr int kMaxTiles = 4096;  // a tiny sprite over a huge rectangle draws this many at most

// Maps a point in r to the same fraction of uv: x = 25 in a rectangle from 0 to 100 lands a
// quarter of the way across. An axis of zero size takes the start of uv instead of dividing by
// zero.
glm::vec2 UvAt(const Rect& r, const Rect& uv, glm::vec2 p) {
    const glm::vec2 f((r.width != 0 ? (p.x - r.x) / r.width : 0),
                      (r.height != 0 ? (p.y - r.y) / r.height : 0));
    return uv.min() + f * uv.size();
}

// A direction at `degrees`, exact at multiples of 90.
glm::vec2 Direction(float degrees) {
    const float quarter = degrees / 90.0f;
    if (std::abs(quarter - std::round(quarter)) < 1e-5f) {
        // The double remainder brings negative quarters into 0 to 3: -90 degrees is quarter -1,
        // which becomes 3 and points down.
        switch (((static_cast<int>(std::lround(quarter)) % 4) + 4) % 4) {
            case 0:
                return {1, 0};
            case 1:
                return {0, 1};
            case 2:
                return {-1, 0};
            default:
                return {0, -1};
        }
    }
    const float a = glm::radians(degrees);
    return {std::cos(a), std::sin(a)};
}

// Where a ray from `c` (inside or on the edge of r) along `d` leaves the rectangle.
glm::vec2 Exit(const Rect& r, glm::vec2 c, glm::vec2 d) {
    // The nearest edge ahead wins. Components close to zero are skipped because that ray never
    // reaches those edges, and a start on an edge facing outward gives t = 0, the start itself.
    float t = std::numeric_limits<float>::infinity();
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
    if (!std::isfinite(t) || t < 0) t = 0;
    return c + d * t;
}

// The part of r swept from angle `start` by `sweep` degrees (negative: clockwise) around c, as a fan.
void Pie(VertexHelper& vh, const Rect& r, const Rect& uv, glm::vec2 c, float start, float sweep,
         const Color& color) {
    const float span = std::abs(sweep);
    const float sign = sweep < 0 ? -1.0f : 1.0f;
    std::vector<std::pair<float, glm::vec2>> rim;  // angle travelled, point
    rim.push_back({0.0f, Exit(r, c, Direction(start))});
    const glm::vec2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
    for (const glm::vec2& k : corners) {
        const glm::vec2 d = k - c;
        // A corner that is the centre itself has no direction; this happens when the fill turns
        // around a corner.
        if (glm::length(d) < 1e-5f) continue;
        float a = glm::degrees(std::atan2(d.y, d.x));
        // Measures the angle in the direction of the sweep, with 720 added to keep fmod's input
        // positive. Going clockwise from 90, a corner at 45 degrees gives 45, while one at 135
        // gives 315.
        float travelled = std::fmod((a - start) * sign + 720.0f, 360.0f);
        // Corners at either end are left out, since the exit points already stand there and would
        // make empty triangles.
        if (travelled > 1e-3f && travelled < span - 1e-3f) rim.push_back({travelled, k});
    }
    rim.push_back({span, Exit(r, c, Direction(start + sweep))});
    // Only the corners between the two ends are sorted, as the start and end points are already in
    // place.
    std::sort(rim.begin() + 1, rim.end() - 1, [](const auto& a, const auto& b) { return a.first < b.first; });
    const uint32_t centre = vh.AddVert({c, UvAt(r, uv, c), color});
    uint32_t previous = vh.AddVert({rim[0].second, UvAt(r, uv, rim[0].second), color});
    for (size_t i = 1; i < rim.size(); ++i) {
        const uint32_t next = vh.AddVert({rim[i].second, UvAt(r, uv, rim[i].second), color});
        vh.AddTriangle(centre, previous, next);
        previous = next;
    }
}

}  // namespace

// Gives local units for one sprite pixel: 100 pixels per unit gives 1 and 200 gives 0.5. A
// multiplier of zero or less counts as 1.
float UIImage::UnitsPerPixel(const Sprite& s) const {
    const float ppu = s.pixelsPerUnit() * (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f);
    return ppu > 0 ? 100.0f / ppu : 1.0f;
}

glm::vec2 UIImage::nativeSize() const {
    const Sprite* s = activeSprite();
    return s ? s->size() * UnitsPerPixel(*s) : glm::vec2(0.0f);
}

void UIImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !activeSprite()) return;
    // The maximum anchor moves onto the minimum before the size is set, so the rectangle no longer
    // stretches between two anchors.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(nativeSize());
}

const Texture* UIImage::mainTexture() const {
    const Sprite* s = activeSprite();
    return s ? s->texture() : nullptr;
}

void UIImage::OnPopulateMesh(VertexHelper& vh) {
    const Sprite* s = activeSprite();
    const Rect& r = vh.rect;
    switch (type) {
        case ImageType::Sliced:
            if (s && s->hasBorder()) return Sliced(vh, *s, r);
            return Simple(vh, s, r);
        case ImageType::Tiled:
            if (s) return Tiled(vh, *s, r);
            return Simple(vh, s, r);
        case ImageType::Filled:
            return Filled(vh, s, r);
        default:
            return Simple(vh, s, r);
    }
}

void UIImage::Simple(VertexHelper& vh, const Sprite* s, Rect r) const {
    if (s && preserveAspect && s->size().x > 0 && s->size().y > 0 && r.width > 0 && r.height > 0) {
        const float aspect = s->size().x / s->size().y;
        const RectTransform* rt = rectTransform();
        const glm::vec2 pivot = rt ? rt->pivot() : glm::vec2(0.5f);
        // A rectangle too wide for the sprite loses width, otherwise height, and the pivot shares
        // out the spare room. A square sprite in 200 by 100 with pivot 0.5 becomes 100 wide and
        // moves right by 50.
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        }
    }
    vh.AddQuad(r, s ? s->uvRect() : Rect{0, 0, 1, 1}, color);
}

void UIImage::Sliced(VertexHelper& vh, const Sprite& s, const Rect& r) const {
    const float unit = UnitsPerPixel(s);
    glm::vec4 b = s.border() * unit;  // left, bottom, right, top
    // The borders shrink evenly when the rectangle is smaller than the two of them.
    const float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.0f;
    // Borders of 30 and 30 in a size of 40 scale by 2/3 to 20 each, which leaves no room for the
    // middle.
    const float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.0f;
    const float xs[4] = {r.x, r.x + b.x * sx, r.xMax() - b.z * sx, r.xMax()};
    const float ys[4] = {r.y, r.y + b.y * sy, r.yMax() - b.w * sy, r.yMax()};
    const Rect uv = s.uvRect();
    // Texture coordinates per sprite pixel. The cuts in the texture use the unscaled border, so
    // shrunken borders are squeezed and not cropped.
    const glm::vec2 texel(uv.width / s.rect().width, uv.height / s.rect().height);
    const glm::vec4 pb = s.border();
    const float us[4] = {uv.x, uv.x + pb.x * texel.x, uv.xMax() - pb.z * texel.x, uv.xMax()};
    const float vs[4] = {uv.y, uv.y + pb.y * texel.y, uv.yMax() - pb.w * texel.y, uv.yMax()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // Columns or rows without any size are left out, such as a side with no border.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            vh.AddQuad(Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                       Rect::MinMax(us[i], vs[j], us[i + 1], vs[j + 1]), color);
        }
    }
}

void UIImage::Tiled(VertexHelper& vh, const Sprite& s, const Rect& r) const {
    const glm::vec2 tile = s.size() * UnitsPerPixel(s);
    // Written as negated comparisons so that a NaN size is turned away too.
    if (!(tile.x > 0) || !(tile.y > 0) || r.empty()) return;
    const int nx = static_cast<int>(std::ceil(r.width / tile.x));
    const int ny = static_cast<int>(std::ceil(r.height / tile.y));
    // The product is taken in 64 bits so that large counts don't overflow. Above the limit the
    // sprite is stretched once over the rectangle.
    if (static_cast<long long>(nx) * ny > kMaxTiles) return Simple(vh, &s, r);
    const Rect uv = s.uvRect();
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const float x0 = r.x + i * tile.x, y0 = r.y + j * tile.y;
            // The last column and row are cut at the edge, and their texture with them: width 250
            // with tiles of 100 gives three columns, the third 50 wide and showing half the
            // sprite.
            const float x1 = std::min(x0 + tile.x, r.xMax()), y1 = std::min(y0 + tile.y, r.yMax());
            const Rect part = Rect::MinMax(x0, y0, x1, y1);
            const Rect partUv{uv.x, uv.y, uv.width * (x1 - x0) / tile.x, uv.height * (y1 - y0) / tile.y};
            vh.AddQuad(part, partUv, color);
        }
    }
}

void UIImage::Filled(VertexHelper& vh, const Sprite* s, const Rect& r) const {
    // A fill amount that isn't finite counts as 0 and draws nothing.
    const float amount = std::clamp(std::isfinite(fillAmount) ? fillAmount : 0.0f, 0.0f, 1.0f);
    if (amount <= 0 || r.empty()) return;
    const Rect uv = s ? s->uvRect() : Rect{0, 0, 1, 1};
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect part = r;
        if (fillMethod == FillMethod::Horizontal) {
            part.width = r.width * amount;
            // Origin 1 fills from the right, or from the top when vertical; other values fill from
            // the left or bottom.
            if (fillOrigin == 1) part.x = r.xMax() - part.width;
        } else {
            part.height = r.height * amount;
            if (fillOrigin == 1) part.y = r.yMax() - part.height;
        }
        // The texture is cut to the same fraction as the rectangle, so filling reveals the sprite
        // without stretching it.
        const glm::vec2 a = UvAt(r, uv, part.min()), b = UvAt(r, uv, part.max());
        vh.AddQuad(part, Rect::MinMax(a.x, a.y, b.x, b.y), color);
        return;
    }
    // A full radial fill is the whole rectangle, so one quad replaces the fan.
    if (amount >= 1) return vh.AddQuad(r, uv, color);
    const float turn = fillClockwise ? -1.0f : 1.0f;
    // Brings any origin into 0 to 3 so that it can index the tables below; -1 becomes 3.
    const int origin = ((fillOrigin % 4) + 4) % 4;
    glm::vec2 centre = r.center();
    float inward = 0;  // the direction into the filled area from the centre, degrees
    float extent = 360;
    if (fillMethod == FillMethod::Radial360) {
        // The sweep starts pointing at the origin edge.
        const float starts[4] = {-90, 0, 90, 180};
        const float start = starts[origin];
        return Pie(vh, r, uv, centre, start, turn * 360.0f * amount, color);
    }
    if (fillMethod == FillMethod::Radial180) {
        // The centre is the middle of an edge, in the order bottom, left, top, right, and the
        // inward angle points at the opposite edge.
        const glm::vec2 centres[4] = {{r.center().x, r.yMin()},
                                      {r.xMin(), r.center().y},
                                      {r.center().x, r.yMax()},
                                      {r.xMax(), r.center().y}};
        const float inwards[4] = {90, 0, -90, 180};
        centre = centres[origin];
        inward = inwards[origin];
        extent = 180;
    } else {
        // The centre is a corner, from bottom left through top left and top right to bottom right.
        // The inward angles are nominal diagonals, so that half the extent to either side runs
        // along an edge whatever the rectangle's shape.
        const glm::vec2 centres[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
        const float inwards[4] = {45, -45, -135, 135};
        centre = centres[origin];
        inward = inwards[origin];
        extent = 90;
    }
    // Clockwise starts on the side counter-clockwise from the inward direction.
    const float start = inward - turn * extent * 0.5f;
    // For a clockwise quarter around the bottom left corner, inward 45 and extent 90 give a start
    // of 90, straight up. An amount of 0.5 then sweeps -45 degrees and ends at 45.
    Pie(vh, r, uv, centre, start, turn * extent * amount, color);
}

}  // namespace engine
