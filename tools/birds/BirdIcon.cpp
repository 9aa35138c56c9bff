/*
 * Draws a bird as a square picture from a BirdLook, which picks the body, tail, legs, beak and
 * other parts and their colours. BirdIcon::Draw sets up a Sketch for the look and passes it to one
 * function per part; these only queue layers, each a shape with its paint, and nothing reaches the
 * Painter until Sketch::Render. The order of those calls is the stacking order, so a later part
 * covers an earlier one. Parts are placed on the body's own grid, with y up and the bird facing
 * right, so they follow the body when its size or proportions change. A shape is a function of a
 * point that is negative inside and grows outwards.
 */
#include "tools/birds/BirdIcon.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string_view>
#include <vector>

namespace peckish::birds {

namespace {

using uisprites::Circle;
using uisprites::Color;
using uisprites::Hex;
using uisprites::Intersect;
using uisprites::Mix;
using uisprites::Paint;
using uisprites::Painter;
using uisprites::Shape;

const Color kInk = Hex("#2A2430");
const Color kWhite = Color::White();

// An ellipse turned by `degrees`; its distance is only close to true, which is all an edge needs.
Shape Ellipse(glm::vec2 centre, glm::vec2 radii, float degrees = 0) {
    const float a = glm::radians(degrees), ca = std::cos(a), sa = std::sin(a);
    // Scaling by the shorter radius makes the value exact across the short axis but too small
    // along the long one. With radii 20 and 10, a point 10 beyond the long end gets (1.5 - 1) * 10
    // = 5. An outline made by subtracting a distance is therefore thicker at the long ends. Both
    // radii must be above zero, since the point is divided by them.
    const float k = std::min(radii.x, radii.y);
    return [=](glm::vec2 p) {
        const glm::vec2 d = p - centre;
        const glm::vec2 q(d.x * ca + d.y * sa, -d.x * sa + d.y * ca);
        return (glm::length(q / radii) - 1) * k;
    };
}

// Everything on the side of the line through `point` that `outward` points away from.
Shape HalfPlane(glm::vec2 point, glm::vec2 outward) {
    const glm::vec2 n = glm::normalize(outward);
    return [=](glm::vec2 p) { return glm::dot(p - point, n); };
}

// The text is parsed once, here, and the returned function only hands back the stored colour for
// every point.
Paint Solid(const char* hex) {
    const Color c = Hex(hex);
    return [c](glm::vec2) { return c; };
}

// Lit from the upper left: lighter there, darker towards the lower right.
Paint Shaded(const char* hex, glm::vec2 centre, float radius) {
    const Color base = Hex(hex);
    const Color light = Mix(base, kWhite, 0.25f), dark = Mix(base, Color::Black(), 0.22f);
    const glm::vec2 towards = glm::normalize(glm::vec2(1, -1.3f));
    return [=](glm::vec2 p) {
        // t is 0.5 at the centre, which gives the plain colour, and reaches 0 or 1 one radius away
        // along the light's direction; the clamp holds it there farther out. Half a radius towards
        // the lower right gives t = 0.75, halfway from base to dark.
        const float t = std::clamp(glm::dot(p - centre, towards) / (2 * radius) + 0.5f, 0.0f, 1.0f);
        return t < 0.5f ? Mix(light, base, t * 2) : Mix(base, dark, t * 2 - 1);
    };
}

// The picture as layers, back to front: outlined layers get a dark edge around their union first.
class Sketch {
public:
    Sketch(const BirdLook& look, int size) {
        const float s = static_cast<float>(size) / 128;  // laid out on a 128-unit grid
        m_scale = s;
        // Right of the middle: the tail behind reaches further than the beak in front.
        glm::vec2 centre(68, 64), radii(26, 26);
        // These cases are tested in turn and a later match replaces both values, so a fan tail
        // wins over long legs, and long legs over an upright body.
        if (look.body == BodyShape::Upright) {
            centre = {66, 66};
            radii = {24, 30};
        }
        // Long legs need the body higher. At size 128 their ground lies at 80 - 74 * 22 / 30,
        // about 26; with the default centre and radii it would be 64 - 74 * 26 / 30, about 0,
        // right on the bottom of the picture.
        if (look.legs == LegShape::Long) {
            centre = {68, 80};
            radii = {22, 22};
        }
        // The fan's middle feather ends 66 units above the body's centre, which puts its tip at 52
        // + 66 * 23 / 30, about 103 of 128. The default placing would take it to about 121, before
        // the outline is added.
        if (look.tail == TailShape::Fan) {
            centre = {66, 52};
            radii = {23, 23};
        }
        m_centre = centre * s;
        // Pixels per unit of the body's grid, for each axis: at size 128 the default is 26 / 30,
        // about 0.87. An upright body gets 0.8 across and 1 up, so points placed with At spread
        // unevenly with it.
        m_unit = radii / 30.0f * s;
        // Has to agree with the heights used in Legs: the flat feet are centred at -30 with a half
        // height of 4, so they end at -34.
        m_ground = look.legs == LegShape::Long ? -74.0f : look.legs == LegShape::Feet ? -34.0f : -44.0f;
    }

    // A point of the body's grid: the body's centre at (0, 0) and its radius 30.
    glm::vec2 At(float x, float y) const { return m_centre + glm::vec2(x, y) * m_unit; }
    // A length with no direction uses the mean of the two units, so circles and strokes keep their
    // shape on an upright body. There, at size 128, Len(10) is 9 while Radii(10, 10) is (8, 10).
    float Len(float v) const { return v * (m_unit.x + m_unit.y) * 0.5f; }
    glm::vec2 Radii(float x, float y) const { return glm::vec2(x, y) * m_unit; }

    // Queues a layer in front of those already added. Pass false for outline when the layer is a
    // detail lying on another one, such as a belly or an eye; it then gets no dark edge of its
    // own.
    void Add(Shape shape, Paint paint, bool outline = true) {
        m_layers.push_back({std::move(shape), std::move(paint), outline});
    }

    void Render(Painter& painter) const {
        // A soft shadow on the ground, then the ink edge, then the colours.
        painter.Fill(Ellipse(At(0, m_ground), Radii(28, 5)), Color{0, 0, 0, 0.16f}, 6 * m_scale);
        // Taken from the picture's scale and not the body's, so the line is equally heavy for all
        // body shapes: 2.2 pixels at size 128, 1.1 at 64.
        const float edge = 2.2f * m_scale;
        // Subtracting the edge grows the shape, and the whole grown shape is filled with ink, not
        // just a rim. All the ink has to go down before any colour: edges that fall inside another
        // opaque layer are then painted over, and the line follows the outside of the joined
        // parts. Inking and colouring layer by layer would draw lines between them.
        for (const Layer& l : m_layers)
            if (l.outline) painter.Fill([&](glm::vec2 p) { return l.shape(p) - edge; }, kInk, 1.2f);
        for (const Layer& l : m_layers)
            painter.Fill(l.shape, l.paint);
    }

private:
    struct Layer {
        Shape shape;
        Paint paint;
        bool outline;
    };
    std::vector<Layer> m_layers;
    // Both in pixels: where the body's centre lies in the picture, and the size of one body grid
    // unit on each axis.
    glm::vec2 m_centre{0.0f}, m_unit{1.0f};
    float m_scale = 1;
    float m_ground = 0;  // where the feet stand, on the body's grid
};

// A teardrop of fire from `root` to its tip at `tip`, `width` across.
Shape Flame(glm::vec2 root, glm::vec2 tip, float width) {
    // The sides run from a round bulge, 0.3 of the way along, to the tip. For root (0, 0), tip (0,
    // 10) and width 4 the bulge is a circle of radius 2 around (0, 3), so the fire starts at y =
    // 1, a little beyond the root. Root and tip must differ, or the direction cannot be
    // normalised.
    const glm::vec2 axis = tip - root, side = glm::normalize(glm::vec2(-axis.y, axis.x)) * width * 0.5f;
    const glm::vec2 bulge = root + axis * 0.3f;
    return uisprites::Union(Circle(bulge, width * 0.5f),
                            uisprites::Polygon({bulge + side, tip + side * 0.1f, tip, bulge - side}));
}

void Tail(Sketch& k, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    // Inside the body, about 24 from its centre against a radius of 30, so the body drawn later
    // hides where the feathers meet.
    const glm::vec2 root = k.At(-24, 4);
    // Angles run anticlockwise from the right, so 180 points straight back and larger ones droop.
    // The ellipse is centred half its length out, which leaves its near end on the root: on a
    // round body, length 38 at 180 degrees spans x from -24 to -62.
    auto feather = [&](float angle, float length, float width, const char* color, bool outline = true) {
        const float a = glm::radians(angle);
        const glm::vec2 dir(std::cos(a), std::sin(a));
        k.Add(Ellipse(root + dir * k.Len(length * 0.5f), glm::vec2(k.Len(length * 0.5f), k.Len(width * 0.5f)),
                      angle),
              Solid(color), outline);
    };
    switch (look.tail) {
        case TailShape::Short:
            feather(200, 34, 12, c.tail);
            feather(180, 38, 12, c.tail);
            feather(162, 34, 12, c.tailTip);
            break;
        case TailShape::Stub:
            k.Add(Ellipse(k.At(-24, -18), k.Radii(9, 5), -20), Solid(c.tail));
            break;
        case TailShape::Long:
            feather(220, 42, 10, c.tail);
            feather(196, 42, 10, c.tail);
            feather(208, 50, 11, c.tailTip);
            break;
        case TailShape::Fan: {
            // A raised fan of eyed feathers behind the whole bird.
            const glm::vec2 hub = k.At(-4, -4);
            for (int i = 0; i < 9; ++i) {
                // Nine feathers from 20 to 160 degrees, 17.5 apart, with the fifth upright at 90.
                const float a = glm::radians(20.0f + 140.0f * static_cast<float>(i) / 8.0f);
                const glm::vec2 dir(std::cos(a), std::sin(a));
                const float deg = glm::degrees(a);
                k.Add(Ellipse(hub + dir * k.Len(36), glm::vec2(k.Len(34), k.Len(10)), deg), Solid(c.tail));
                // The eye reaches 58 + 9 = 67 from the hub, just short of the feather's end at 36
                // + 34 = 70.
                k.Add(Ellipse(hub + dir * k.Len(58), glm::vec2(k.Len(9), k.Len(7.5f)), deg), Solid(c.accent),
                      false);
                k.Add(Ellipse(hub + dir * k.Len(58), glm::vec2(k.Len(5.5f), k.Len(4.5f)), deg),
                      Solid(c.tailTip), false);
            }
            break;
        }
        case TailShape::Feather: {
            for (float angle : {138.0f, 162.0f}) {
                const float a = glm::radians(angle);
                const glm::vec2 dir(std::cos(a), std::sin(a));
                k.Add(Ellipse(root + dir * k.Len(26), glm::vec2(k.Len(27), k.Len(11)), angle), Solid(c.tail));
                k.Add(uisprites::Stroke({root, root + dir * k.Len(52)}, k.Len(1.6f)), Solid(c.tailTip),
                      false);
            }
            break;
        }
        case TailShape::Ribbon: {
            const glm::vec2 knot = k.At(-28, 6);
            k.Add(uisprites::Stroke({knot, k.At(-40, -10), k.At(-50, -2), k.At(-62, -16)}, k.Len(4.5f)),
                  Solid(c.tail));
            k.Add(uisprites::Stroke({knot, k.At(-44, 4), k.At(-56, 16), k.At(-68, 8)}, k.Len(4.5f)),
                  Solid(c.tail));
            k.Add(Ellipse(knot + glm::vec2(0, k.Len(10)), k.Radii(6, 11), 15), Solid(c.tail));
            k.Add(Ellipse(knot + glm::vec2(k.Len(-8), k.Len(-6)), k.Radii(11, 6), 25), Solid(c.tail));
            // Added last so that it covers the ends of both streamers and the loops.
            k.Add(Circle(knot, k.Len(5)), Solid(c.tailTip));
            break;
        }
        case TailShape::Comet: {
            const glm::vec2 far = k.At(-72, 34);
            const glm::vec2 axis = glm::normalize(far - root), side(-axis.y, axis.x);
            // A triangle 36 wide at the body that narrows to the far point. The gradient goes by
            // height alone, which works because the tail climbs from y = 4 to y = 34.
            k.Add(uisprites::Polygon({root + side * k.Len(18), far, root - side * k.Len(18)}),
                  uisprites::VerticalGradient(Hex(c.tail), Hex(c.tail, 0.55f), root.y, far.y));
            k.Add(uisprites::Polygon(
                      {root + side * k.Len(9), root + (far - root) * 0.75f, root - side * k.Len(9)}),
                  Solid(c.tailTip), false);
            for (glm::vec2 spark : {glm::vec2(-52, 34), glm::vec2(-64, 14), glm::vec2(-40, 40)})
                k.Add(uisprites::Star(k.At(spark.x, spark.y), k.Len(5), k.Len(2), 4), Solid(c.tailTip));
            break;
        }
        case TailShape::Rainbow: {
            // An arch of bands rising behind the bird.
            const glm::vec2 hub = k.At(-20, -6);
            for (int i = 0; i < 6; ++i) {
                const float r = k.Len(50 - 5.0f * static_cast<float>(i));
                // The half plane's outward side is down, so the part of the ring above the hub is
                // kept. Radii step from 50 to 25, and just the outermost and innermost bands carry
                // the ink edge. The loop reads the first six entries of kRainbowBands.
                k.Add(Intersect(uisprites::Ring(hub, r, k.Len(2.6f)), HalfPlane(hub, {0, -1})),
                      Solid(kRainbowBands[i]), i == 0 || i == 5);
            }
            break;
        }
        case TailShape::Flame: {
            const float angles[5] = {205, 188, 170, 152, 134}, lengths[5] = {40, 52, 60, 52, 40};
            for (int i = 0; i < 5; ++i) {
                const float a = glm::radians(angles[i]);
                k.Add(Flame(root, root + glm::vec2(std::cos(a), std::sin(a)) * k.Len(lengths[i]), k.Len(16)),
                      Solid(c.tail));
            }
            // Smaller flames in the tip colour on the second and fourth tongues, added after the
            // whole first loop so that no outer flame covers them.
            for (int i = 1; i < 5; i += 2) {
                const float a = glm::radians(angles[i]);
                k.Add(Flame(root, root + glm::vec2(std::cos(a), std::sin(a)) * k.Len(lengths[i] * 0.75f),
                            k.Len(9)),
                      Solid(c.tailTip), false);
            }
            break;
        }
        case TailShape::Star: {
            const glm::vec2 centre = k.At(-48, 30);
            k.Add(uisprites::Stroke({root, k.At(-38, 20), centre}, k.Len(2)), Solid(c.tail));
            k.Add(uisprites::Star(centre, k.Len(18), k.Len(8), 5), Solid(c.tail));
            k.Add(uisprites::Star(centre, k.Len(9), k.Len(4), 5), Solid(c.tailTip), false);
            break;
        }
    }
}

void Legs(Sketch& k, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    if (look.legs == LegShape::Feet) {
        k.Add(Ellipse(k.At(-10, -30), k.Radii(10, 4)), Solid(c.legs));
        k.Add(Ellipse(k.At(10, -30), k.Radii(10, 4)), Solid(c.legs));
        return;
    }
    // Keep these in step with m_ground in the Sketch constructor, which places the shadow just
    // below them, at -74 and -44.
    const float bottom = look.legs == LegShape::Long ? -72 : -40;
    for (float x : {-8.0f, 6.0f}) {
        // A leg and its toes spread forward.
        const glm::vec2 ankle = k.At(x - 1, bottom);
        // The leg starts at y = -24, inside the body, which is drawn later and hides the top. Toes
        // are offset with Len instead of At, so they keep their slant when the body is stretched.
        k.Add(uisprites::Stroke({k.At(x, -24), ankle, ankle + glm::vec2(k.Len(9), k.Len(-1))}, k.Len(2)),
              Solid(c.legs));
        k.Add(uisprites::Stroke({ankle, ankle + glm::vec2(k.Len(7), k.Len(-4))}, k.Len(1.8f)), Solid(c.legs));
    }
}

void Body(Sketch& k, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    const Shape body = Ellipse(k.At(0, 0), k.Radii(30, 30));
    k.Add(body, Shaded(c.body, k.At(0, 0), k.Len(30)));
    const bool upright = look.body == BodyShape::Upright;
    // Cut to the body because the patch is pushed forward and down: the round one reaches x = 12 +
    // 26 = 38, past the body's edge at 30.
    k.Add(
        Intersect(body, upright ? Ellipse(k.At(12, -6), k.Radii(22, 30)) : Circle(k.At(12, -14), k.Len(26))),
        Shaded(c.belly, k.At(10, -12), k.Len(24)), false);
    // The cap patches come after the belly, so where a hood reaches down over it the hood wins.
    // They are cut to the body in the same way.
    if (look.cap == CapPatch::Crown)
        k.Add(Intersect(body, Circle(k.At(8, 32), k.Len(20))), Shaded(c.cap, k.At(8, 24), k.Len(12)), false);
    if (look.cap == CapPatch::Hood)
        k.Add(Intersect(body, Circle(k.At(20, 22), k.Len(26))), Shaded(c.cap, k.At(16, 20), k.Len(18)),
              false);
}

void Wing(Sketch& k, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    if (look.wings == WingShape::Flippers) {
        k.Add(Ellipse(k.At(-6, -6), k.Radii(8, 22), -18), Solid(c.wing));
        return;
    }
    const Shape wing = Ellipse(k.At(-8, -4), k.Radii(22, 13), -22);
    k.Add(wing, Shaded(c.wing, k.At(-8, -4), k.Len(16)));
    // Compares the text of the two colours, not their addresses; when they are equal the tip would
    // not show and no layer is added. The same test guards the band on the straight beak.
    if (std::string_view(c.wingTip) != c.wing)
        k.Add(Intersect(wing, Circle(k.At(-30, -14), k.Len(14))), Solid(c.wingTip), false);
}

void Crest(Sketch& k, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    switch (look.crest) {
        case CrestShape::None:
            break;
        case CrestShape::Tuft:
            // Each spike leans back from a base 8 wide that starts 8 in front of its tip. With
            // tips at -10, -2 and 6 the bases run -2 to 6, 6 to 14 and 14 to 22, joined without
            // gaps.
            for (glm::vec2 tip : {glm::vec2(-10, 42), glm::vec2(-2, 46), glm::vec2(6, 42)})
                k.Add(uisprites::Polygon({k.At(tip.x + 8, 26), k.At(tip.x, tip.y), k.At(tip.x + 16, 26)}),
                      Solid(c.crest));
            break;
        case CrestShape::EarTufts:
            k.Add(uisprites::Polygon({k.At(-16, 26), k.At(-18, 46), k.At(-2, 29)}), Solid(c.crest));
            k.Add(uisprites::Polygon({k.At(8, 30), k.At(26, 44), k.At(22, 22)}), Solid(c.crest));
            break;
        case CrestShape::Crown:
            for (glm::vec2 tip : {glm::vec2(0, 46), glm::vec2(10, 48), glm::vec2(20, 44)}) {
                k.Add(uisprites::Stroke({k.At(10, 28), k.At(tip.x, tip.y)}, k.Len(1.4f)), Solid(c.crest));
                k.Add(Circle(k.At(tip.x, tip.y), k.Len(4)), Solid(c.accent));
            }
            break;
        case CrestShape::Flames:
            k.Add(Flame(k.At(-4, 24), k.At(-14, 48), k.Len(12)), Solid(c.crest));
            k.Add(Flame(k.At(6, 26), k.At(4, 56), k.Len(14)), Solid(c.crest));
            k.Add(Flame(k.At(14, 24), k.At(24, 46), k.Len(11)), Solid(c.crest));
            // An inner flame over the middle one, sharing its root but shorter and narrower; it
            // takes the tail tip's colour.
            k.Add(Flame(k.At(6, 26), k.At(5, 46), k.Len(8)), Solid(c.tailTip), false);
            break;
    }
}

// Takes the centre on the body's grid and the radius of the white; the other radii and offsets are
// fractions of that radius. Layers go from the surrounding mark inwards, and none is outlined.
void Eye(Sketch& k, const BirdLook& look, glm::vec2 at, float size) {
    const BirdPalette& c = look.colors;
    const glm::vec2 centre = k.At(at.x, at.y);
    switch (look.face) {
        case FaceMark::FaceDisc:
            k.Add(Circle(centre, k.Len(size * 1.9f)), Solid(c.accent), false);
            break;
        case FaceMark::EyeRing:
            k.Add(Circle(centre, k.Len(size * 1.6f)), Solid(c.accent), false);
            break;
        default:
            break;
    }
    k.Add(Circle(centre, k.Len(size)), Solid("#FFFFFF"), false);
    // Shifts the iris forward so the bird looks ahead. It stays within the white in both styles:
    // 0.25 + 0.72 = 0.97 of the radius for big eyes, 0.25 + 0.58 = 0.83 otherwise.
    const glm::vec2 look_ = glm::vec2(k.Len(size * 0.25f), 0);
    if (look.bigEyes) {
        k.Add(Circle(centre + look_, k.Len(size * 0.72f)), Solid(c.eye), false);
        k.Add(Circle(centre + look_, k.Len(size * 0.38f)), Solid("#101012"), false);
    } else {
        k.Add(Circle(centre + look_, k.Len(size * 0.58f)), Solid(c.eye), false);
    }
    k.Add(Circle(centre + look_ + glm::vec2(k.Len(size * 0.2f), k.Len(size * 0.28f)), k.Len(size * 0.18f)),
          Solid("#FFFFFF"), false);
}

void Face(Sketch& k, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    if (look.face == FaceMark::Cheeks) k.Add(Ellipse(k.At(16, -6), k.Radii(7, 5)), Solid(c.accent), false);
    if (look.bigEyes) {
        // The front eye is slightly larger. On a round body the whites stay apart, with centres 19
        // apart and radii adding up to 17.
        Eye(k, look, {-2, 10}, 8);
        Eye(k, look, {17, 9}, 9);
    } else {
        Eye(k, look, {14, 10}, 7);
    }
    if (look.face == FaceMark::Brow)
        k.Add(uisprites::Stroke({k.At(4, 20), k.At(24, 15)}, k.Len(3.2f)), Solid(c.accent), false);
}

// Called before Body, which hides the back of the beak. The rear corners of each outline therefore
// lie within 30 of the body's centre; the tightest is (20, 22) on the heavy beak, at about 29.7.
// Moved farther out, a corner would show beside the head.
void Beak(Sketch& k, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    auto at = [&](float x, float y) { return k.At(x, y); };
    switch (look.beak) {
        case BeakShape::Straight: {
            const Shape beak = uisprites::Polygon({at(24, 11), at(52, 2), at(24, -5)});
            k.Add(beak, Shaded(c.beak, at(30, 6), k.Len(12)));
            if (std::string_view(c.beakBand) != c.beak)
                k.Add(Intersect(beak, Intersect(HalfPlane(at(29, 0), {-1, 0}), HalfPlane(at(35, 0), {1, 0}))),
                      Solid(c.beakBand), false);
            // An outward direction of (-1, 0) keeps what lies in front of the line, here x above
            // 44. The band above joins two such cuts to keep x from 29 to 35.
            k.Add(Intersect(beak, HalfPlane(at(44, 0), {-1, 0})), Solid(c.beakTip), false);
            break;
        }
        case BeakShape::Hooked: {
            const Shape beak = uisprites::Polygon({at(22, 14), at(36, 12), at(45, 7), at(50, 0), at(49, -8),
                                                   at(45, -4), at(36, -2), at(22, -3)});
            k.Add(beak, Shaded(c.beak, at(30, 8), k.Len(14)));
            k.Add(Intersect(beak, HalfPlane(at(44, 0), {-1, 0})), Solid(c.beakTip), false);
            k.Add(Circle(at(24, 8), k.Len(6)), Solid(c.beakBand), false);
            break;
        }
        case BeakShape::Heavy: {
            const Shape beak = uisprites::Polygon(
                {at(20, 22), at(36, 20), at(50, 13), at(58, 2), at(54, -3), at(36, -7), at(20, -12)});
            k.Add(beak, Shaded(c.beak, at(32, 12), k.Len(18)));
            // The direction is reversed here, so the band is the rear of the beak, x below 27, as
            // far as the body leaves it visible.
            k.Add(Intersect(beak, HalfPlane(at(27, 0), {1, 0})), Solid(c.beakBand), false);
            k.Add(Intersect(beak, HalfPlane(at(49, 0), {-1, 0})), Solid(c.beakTip), false);
            break;
        }
        case BeakShape::Bent: {
            k.Add(uisprites::Polygon({at(22, 11), at(40, 9), at(40, -4), at(22, -3)}),
                  Shaded(c.beak, at(30, 6), k.Len(10)));
            // Starts at x = 38 while the first part runs to 40; the overlap leaves no gap at the
            // bend.
            k.Add(uisprites::Polygon({at(38, 9.5f), at(46, 4), at(52, -12), at(47, -13), at(38, -4)}),
                  Solid(c.beakTip));
            break;
        }
    }
}

}  // namespace

Painter BirdIcon::Draw(const BirdLook& look, int size) {
    Sketch k(look, size);
    // Tail, legs and beak go behind the body, which covers their roots; wing, crest and face go in
    // front. Moving a call changes what hides what.
    Tail(k, look);
    Legs(k, look);
    Beak(k, look);
    Body(k, look);
    Wing(k, look);
    Crest(k, look);
    Face(k, look);
    Painter painter(size, size);
    k.Render(painter);
    return painter;
}

}  // namespace peckish::birds
