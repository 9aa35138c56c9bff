/*
 * Builds the list of interface sprites, each entry pairing a name and sizes with a function that
 * paints it. Nothing is drawn while the list is built: the stored functions run later, when given
 * a Painter and a scale u. They multiply their lengths by u or take them from the painter's size,
 * so one drawing serves several resolutions. Within a drawing, later fills cover earlier ones, so
 * shadows, rims and lips come before faces and marks. Catalogue builds the list on its first call
 * and hands out the same one afterwards.
 */
#include "tools/uisprites/SpriteCatalogue.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "tools/uisprites/WorldTextures.h"

namespace peckish::uisprites {

namespace {

// Colours of the game's screens.
const Color kGreen = Hex("#4CCB3A"), kGreenLight = Hex("#7BE35A"), kGreenDark = Hex("#2E8F22");
// Hex runs at program start, not at compile time, and so do the other colours here. Build reads
// them, so Catalogue should first be called from main or later, not from another file's static
// initialiser.
const Color kBlue = Hex("#2F86E0"), kBlueLight = Hex("#5BB0FF"), kBlueDark = Hex("#1D5BA6");
const Color kOrange = Hex("#FF9A1F"), kOrangeLight = Hex("#FFC24D"), kOrangeDark = Hex("#C8650A");
const Color kGrey = Hex("#AEB6C2"), kGreyLight = Hex("#CDD3DC"), kGreyDark = Hex("#7F8896");
const Color kGold = Hex("#F5A623"), kGoldLight = Hex("#FFD75A"), kGoldDark = Hex("#C77A0E");
const Color kNavy = Hex("#22314F"), kInk = Hex("#2B3445");
const Color kWhite = Color::White();

glm::vec2 Centre(const Painter& p) {
    return {p.width() * 0.5f, p.height() * 0.5f};
}

// A raised button face: a darker lip below, a lit face above it and a soft gloss on its upper half.
void RaisedFace(Painter& p, float u, Color face, Color light, Color lip, float radius) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    const float lipHeight = 5 * u, r = radius * u, edge = 1 * u;
    // The lip fills the whole button and the face then covers all but its lowest part. On a 64 by
    // 64 picture with u = 1 the lip spans y = 1 to 63 and the face 6 to 63, which leaves 5 pixels
    // of lip showing at the bottom.
    p.Fill(RoundedBox({w / 2, h / 2}, {w / 2 - edge, h / 2 - edge}, r), lip);
    const float faceBottom = edge + lipHeight, faceTop = h - edge;
    const glm::vec2 faceCentre{w / 2, (faceBottom + faceTop) / 2};
    const glm::vec2 faceHalf{w / 2 - edge, (faceTop - faceBottom) / 2};
    p.Fill(RoundedBox(faceCentre, faceHalf, r), VerticalGradient(face, light, faceBottom, faceTop));
    // The gloss: a lighter band over the top of the face.
    p.Fill(Intersect(RoundedBox(faceCentre, faceHalf - glm::vec2(3 * u), r - 3 * u),
                     RoundedBox({w / 2, faceTop}, {w / 2, (faceTop - faceBottom) * 0.42f}, 0)),
           Color{1, 1, 1, 0.22f});
}

void Pill(Painter& p, float u, const Paint& paint, float inset = 1) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    // The radius equals the remaining half height, so both ends are half circles. At 28 high with
    // u = 1 and an inset of 2.5, both are 11.5. The picture must be at least as wide as it is high
    // for this to hold.
    const float e = inset * u;
    p.Fill(RoundedBox({w / 2, h / 2}, {w / 2 - e, h / 2 - e}, h / 2 - e), paint);
}

// A tick from the lower left up to the right, centred on c, `size` wide.
Shape Tick(glm::vec2 c, float size, float halfWidth) {
    // The middle point is the lowest because y runs up. For size 24 the stroke goes from (-10.08,
    // 0.48) down to (-2.88, -6.72) and up to (10.08, 7.2), relative to c.
    return Stroke({c + glm::vec2(-0.42f, 0.02f) * size, c + glm::vec2(-0.12f, -0.28f) * size,
                   c + glm::vec2(0.42f, 0.3f) * size},
                  halfWidth);
}

Shape Cross(glm::vec2 c, float size, float halfWidth) {
    const float k = size * 0.32f;
    // Joining the two bars into one shape paints their crossing once; as two fills, a translucent
    // paint would come out denser in the middle.
    return Union(Stroke({c + glm::vec2(-k, -k), c + glm::vec2(k, k)}, halfWidth),
                 Stroke({c + glm::vec2(-k, k), c + glm::vec2(k, -k)}, halfWidth));
}

// A soft drop shadow of a disc.
void DiscShadow(Painter& p, glm::vec2 c, float r, float u) {
    // Has to be painted before the disc it belongs to. The blur reaches 1.5u beyond the shifted
    // edge, so the shadow ends r + 3u below the centre: for a radius of 25u that is 28u, just
    // inside a picture 56u high.
    p.Fill(Circle(c + glm::vec2(0, -1.5f * u), r), Color{0, 0, 0, 0.28f}, 3 * u);
}

// A switch's end cap: a disc of the base's colour with a mark in it.
void Cap(Painter& p, float u, Color base, Color mark, bool tick) {
    const glm::vec2 c = Centre(p);
    const float r = 22 * u;
    // The gradient runs over the disc's own height, not the picture's, so the full change from
    // base to 12 percent nearer white is visible on it.
    p.Fill(Circle(c, r), VerticalGradient(base, Mix(base, kWhite, 0.12f), c.y - r, c.y + r));
    p.Fill(tick ? Tick(c, 24 * u, 2.6f * u) : Cross(c, 26 * u, 2.6f * u), mark);
}

void Bird(Painter& p, float u) {
    const glm::vec2 c = Centre(p);
    const float s = static_cast<float>(p.width()) / 128;  // drawn on a 128-pixel grid
    // Maps grid point (64, 64) to the picture's centre and scales by s, so the bird follows the
    // picture's width; only the shadow's blur depends on u.
    auto at = [&](float x, float y) { return c + glm::vec2(x - 64, y - 64) * s; };
    p.Fill(Circle(at(62, 54), 34 * s), Color{0, 0, 0, 0.18f}, 4 * u);
    p.Fill(Circle(at(60, 60), 34 * s), [&](glm::vec2 q) {
        // Light comes from the upper left: it grows with height and falls towards the right. At
        // grid point (60, 60) it is 0.8, giving green 0.72 x 0.8 + 0.16 = 0.736; near the lower
        // right edge, at (84, 36), it is 0.8 - 48 / 180 = 0.53 and the yellow turns more orange.
        // Capturing by reference works because Fill calls the paint only before it returns.
        const float light = std::clamp(0.8f + ((q.y - c.y) - (q.x - c.x)) / (180 * s), 0.0f, 1.0f);
        return Color{1.0f, 0.72f * light + 0.16f, 0.18f, 1};
    });
    // The beak starts at x = 88 while the body reaches x = 94, so it must be painted after the
    // body to overlap it without a gap.
    p.Fill(Polygon({at(88, 72), at(118, 62), at(88, 52)}), Hex("#F26B1D"));
    p.Fill(Circle(at(50, 50), 14 * s), Hex("#F0A020"));
    p.Fill(Circle(at(76, 74), 10 * s), kWhite);
    p.Fill(Circle(at(79, 74), 5 * s), Hex("#16161E"));
    p.Fill(Circle(at(80.5f, 76), 1.7f * s), kWhite);
}

// A rounded tile with a darker lip below its face: the slot a skin's picture sits in.
void SkinSlot(Painter& p, float u, Color face, Color light, Color lip) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    const float r = 16 * u, edge = u, lipHeight = 4 * u;
    // Layered as in RaisedFace, with a lip of 4u and no gloss. Both boxes share the radius r, so
    // the lip follows the curve of the face's lower corners.
    p.Fill(RoundedBox({w / 2, h / 2}, {w / 2 - edge, h / 2 - edge}, r), lip);
    const float bottom = edge + lipHeight, top = h - edge;
    p.Fill(RoundedBox({w / 2, (bottom + top) / 2}, {w / 2 - edge, (top - bottom) / 2}, r),
           VerticalGradient(face, light, bottom, top));
}

std::vector<SpriteDef> Build() {
    std::vector<SpriteDef> s;
    // Appends one raised button. The stored function copies the three colours, because it runs
    // after this call's arguments are gone; the list itself is taken by reference, as the helper
    // is used only inside Build.
    auto button = [&](const char* name, Color face, Color light, Color lip) {
        s.push_back({name, {64, 64}, {24, 28, 24, 24}, [=](Painter& p, float u) {
                         RaisedFace(p, u, face, light, lip, 18);
                     }});
    };
    button("UI/Button", Hex("#E9EDF2"), kWhite, Hex("#B9C2CE"));
    button("UI/ButtonGreen", kGreen, kGreenLight, kGreenDark);
    button("UI/ButtonBlue", kBlue, kBlueLight, kBlueDark);
    button("UI/ButtonOrange", kOrange, kOrangeLight, kOrangeDark);
    button("UI/ButtonGrey", kGrey, kGreyLight, kGreyDark);

    s.push_back({"UI/Panel", {96, 96}, {32, 32, 32, 32}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     // The centre doubles as half the picture's size, so c - u leaves a margin of
                     // u on each side. The anti-aliased edge needs that room: it reaches half a
                     // pixel beyond the box, and without the margin it would be cut off.
                     p.Fill(RoundedBox(c, c - glm::vec2(u), 28 * u), kWhite);
                 }});
    s.push_back({"UI/PanelDark", {96, 96}, {32, 32, 32, 32}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     p.Fill(RoundedBox(c, c - glm::vec2(u), 28 * u), Color{kNavy.r, kNavy.g, kNavy.b, 0.86f});
                 }});
    s.push_back(
        {"UI/Shadow", {96, 96}, {40, 40, 40, 40}, [](Painter& p, float u) {
             const glm::vec2 c = Centre(p);
             // The blur is centred on the box's edge, 14u in from the border, and spreads 7u to
             // either side. The shadow is therefore gone 7u from the border and at full strength
             // 21u in, so it fades out before the picture ends.
             p.Fill(RoundedBox(c, c - glm::vec2(14 * u), 24 * u), Color{0.05f, 0.1f, 0.2f, 0.35f}, 14 * u);
         }});
    s.push_back({"UI/Select", {64, 64}, {24, 24, 24, 24}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     const Shape outer = RoundedBox(c, c - glm::vec2(u), 18 * u);
                     // Cutting the inner box out leaves a frame 4u thick with a clear middle. The
                     // inner radius is smaller by the same 4u, which keeps the frame equally thick
                     // round the corners.
                     p.Fill(Subtract(outer, RoundedBox(c, c - glm::vec2(5 * u), 14 * u)), Hex("#37C24A"));
                 }});
    s.push_back({"UI/InputField", {64, 64}, {22, 22, 22, 22}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     // The grey box shows only as a rim 2.5u wide round the lighter one, whose
                     // radius is also 2.5u smaller so that the rim keeps its width at the corners.
                     p.Fill(RoundedBox(c, c - glm::vec2(u), 16 * u), Hex("#B8C0CC"));
                     p.Fill(RoundedBox(c, c - glm::vec2(3.5f * u), 13.5f * u),
                            VerticalGradient(kWhite, Hex("#F1F4F8"), 0, static_cast<float>(p.height())));
                 }});
    s.push_back({"UI/Background", {16, 256}, {0, 0, 0, 0}, [](Painter& p, float) {
                     // A constant distance of -1 counts as inside everywhere, and at the default
                     // softness it gives full coverage up to the picture's borders. The colour
                     // changes only with height, so a narrow strip is enough.
                     p.Fill(
                         [](glm::vec2) { return -1.0f; },
                         VerticalGradient(Hex("#A9DCFF"), Hex("#4E8FE8"), 0, static_cast<float>(p.height())));
                 }});
    s.push_back({"UI/Dots", {32, 32}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     p.Fill(Circle(Centre(p), 2.2f * u), Color{1, 1, 1, 0.16f});
                 }});

    // Progress bars: a sliced back and fill for anchored bars, a long fill for a filled image.
    // The HUD's bar and coin pill: dark enough that the tower does not show through them.
    s.push_back({"UI/ProgressBack", {64, 28}, {14, 14, 14, 14}, [](Painter& p, float u) {
                     Pill(p, u, [](glm::vec2) { return Color{0.9f, 0.95f, 1.0f, 0.85f}; });
                     // Leaves a light rim 1.5u wide from the pill below. The two layers add up to
                     // an alpha of 0.88 + 0.85 x 0.12 = 0.982 in the middle.
                     Pill(p, u, [](glm::vec2) { return Color{0.06f, 0.12f, 0.25f, 0.88f}; }, 2.5f);
                 }});
    // Serves both the short sliced fill and the long bar, since it reads the width from the
    // painter. Its inset of 3u is half a unit more than that of the dark pill in UI/ProgressBack,
    // so a thin dark line remains round it.
    auto fill = [](Painter& p, float u) {
        const float h = static_cast<float>(p.height());
        Pill(p, u, VerticalGradient(Hex("#35B835"), Hex("#9BEA4E"), 0, h), 3);
        const float w = static_cast<float>(p.width());
        // The gloss is the overlap of a smaller pill and a band over the top 30 percent. At 28
        // high with u = 1 the band starts at y = 19.6 and the pill ends at 22, leaving a thin
        // streak.
        p.Fill(Intersect(RoundedBox({w / 2, h / 2}, {w / 2 - 6 * u, h / 2 - 6 * u}, h / 2 - 6 * u),
                         RoundedBox({w / 2, h}, {w, h * 0.3f}, 0)),
               Color{1, 1, 1, 0.3f});
    };
    s.push_back({"UI/ProgressFill", {64, 28}, {14, 14, 14, 14}, fill});
    s.push_back({"UI/ProgressBar", {360, 28}, {0, 0, 0, 0}, fill});
    s.push_back({"UI/Ring", {120, 120}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     // Covers radii from 45u to 59u; the disc of UI/RingBack also ends at 59u, so
                     // the two line up at the outer edge. Change them together.
                     p.Fill(Ring(c, 52 * u, 7 * u), kWhite);
                 }});
    s.push_back({"UI/RingBack", {120, 120}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     p.Fill(Circle(c, 59 * u), Color{0.06f, 0.12f, 0.25f, 0.45f});
                 }});

    // The settings switches: bases 07 (off) and 08 (on), caps 05 (tick), 06 (cross) and 04 (knob).
    s.push_back(
        {"UI/07", {104, 52}, {26, 26, 26, 26}, [](Painter& p, float u) {
             Pill(p, u, VerticalGradient(Hex("#B3BBC7"), Hex("#CBD1DA"), 0, static_cast<float>(p.height())));
         }});
    s.push_back(
        {"UI/08", {104, 52}, {26, 26, 26, 26}, [](Painter& p, float u) {
             Pill(p, u, VerticalGradient(Hex("#3CC14E"), Hex("#5DD86A"), 0, static_cast<float>(p.height())));
         }});
    s.push_back({"UI/05", {52, 52}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     Cap(p, u, Hex("#46C957"), kWhite, true);
                 }});
    s.push_back({"UI/06", {52, 52}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     Cap(p, u, Hex("#BCC3CE"), Hex("#6E7888"), false);
                 }});
    s.push_back({"UI/04", {52, 52}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     DiscShadow(p, c, 21 * u, u);
                     p.Fill(Circle(c, 21 * u),
                            VerticalGradient(Hex("#EEF1F5"), kWhite, c.y - 21 * u, c.y + 21 * u));
                     // A faint line from 19.9u to 21.1u, over the disc's edge at 21u, that keeps
                     // the pale knob distinct on a light base.
                     p.Fill(Ring(c, 20.5f * u, 0.6f * u), Color{0, 0, 0, 0.08f});
                 }});

    // The HUD's next-level badge: 02 while the level is being climbed, 01 once its end is reached.
    s.push_back({"02", {56, 56}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     p.Fill(Circle(c, 27 * u), kBlue);
                     // The white disc covers the blue one up to 22u, leaving a blue rim 5u wide.
                     p.Fill(Circle(c, 22 * u), kWhite);
                 }});
    s.push_back({"01", {56, 56}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     p.Fill(Circle(c, 27 * u), kWhite);
                     p.Fill(Circle(c, 23 * u),
                            VerticalGradient(kGold, kGoldLight, c.y - 23 * u, c.y + 23 * u));
                 }});

    // The HUD, the fail screen and the settings.
    s.push_back({"UI/LevelBadge", {56, 56}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     p.Fill(Circle(c, 27 * u), kWhite);
                     p.Fill(Circle(c, 23 * u),
                            VerticalGradient(kBlueDark, kBlue, c.y - 23 * u, c.y + 23 * u));
                 }});
    s.push_back({"UI/Pill", {64, 48}, {24, 24, 24, 24}, [](Painter& p, float u) {
                     Pill(p, u, [](glm::vec2) { return Color{0.9f, 0.95f, 1.0f, 0.8f}; });
                     Pill(p, u, [](glm::vec2) { return Color{0.06f, 0.12f, 0.25f, 0.88f}; }, 3);
                 }});
    s.push_back({"UI/Finger", {80, 80}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     // The blur softens the halo's edge between 28u and 32u, which the ring
                     // painted next, from 27.8u to 32.2u, covers.
                     p.Fill(Circle(c, 30 * u), Color{1, 1, 1, 0.25f}, 4 * u);
                     p.Fill(Ring(c, 30 * u, 2.2f * u), Color{1, 1, 1, 0.9f});
                     p.Fill(Circle(c, 9 * u), Color{1, 1, 1, 0.85f});
                 }});
    s.push_back({"UI/Hand", {96, 96}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     // A hand from below with its index finger up, on the 96-unit grid.
                     auto at = [u](float x, float y) { return glm::vec2(x, y) * u; };
                     // The hand grows into a single shape, so its shadow, outline and fill below
                     // all follow the same contour and no seams show between fingers and palm.
                     // Assigning a union back to hand works because Union stores copies of both
                     // shapes, not references to the variable.
                     Shape hand = RoundedBox(at(50, 30), at(19, 19), 11 * u);
                     hand = Union(hand, Stroke({at(42, 44), at(42, 82)}, 7 * u));
                     hand = Union(hand, Circle(at(55, 50), 7 * u));
                     hand = Union(hand, Circle(at(66, 47), 6.5f * u));
                     hand = Union(hand, Stroke({at(33, 32), at(24, 46)}, 6 * u));
                     hand = Union(hand, RoundedBox(at(50, 10), at(14, 10), 3 * u));
                     p.Fill(Offset(hand, at(1.5f, -2)), Color{0, 0, 0, 0.25f}, 4 * u);
                     // Subtracting 2.5u from the distance moves the edge outwards by that much.
                     // The white hand painted next covers the rest, so only an outline of that
                     // width remains.
                     p.Fill([hand, u](glm::vec2 q) { return hand(q) - 2.5f * u; }, kInk);
                     p.Fill(hand, VerticalGradient(Hex("#F1F4F8"), kWhite, 0, 90 * u));
                     p.Fill(Stroke({at(55, 44), at(55, 40)}, 0.9f * u), Color{kInk.r, kInk.g, kInk.b, 0.35f});
                     p.Fill(Stroke({at(66, 42), at(66, 38)}, 0.9f * u), Color{kInk.r, kInk.g, kInk.b, 0.35f});
                 }});
    s.push_back(
        {"UI/DiscGreen", {160, 160}, {0, 0, 0, 0}, [](Painter& p, float u) {
             const glm::vec2 c = Centre(p);
             const float r = 76 * u;
             // The dark disc sits 3u low and the slightly smaller face 1.5u high, so the dark
             // shows as a lip at the bottom only. With u = 1 in a picture 160 high, the dark
             // starts at y = 1 and the face at 7.5, while at the top the face ends higher, at
             // 155.5 against 153.
             p.Fill(Circle(c + glm::vec2(0, -3 * u), r), kGreenDark);
             const glm::vec2 face = c + glm::vec2(0, 1.5f * u);
             p.Fill(Circle(face, r - 2 * u), VerticalGradient(kGreen, kGreenLight, face.y - r, face.y + r));
             // The gloss is where a smaller copy of the face meets a disc raised by 52u. Its
             // curved lower edge dips to 52u - 62u = 10u below the face's centre.
             p.Fill(Intersect(Circle(face, r - 8 * u), Circle(face + glm::vec2(0, 52 * u), r - 14 * u)),
                    Color{1, 1, 1, 0.18f});
         }});
    s.push_back({"UI/Restart", {48, 48}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     std::vector<glm::vec2> arc;
                     const float r = 13 * u;
                     for (int i = 0; i <= 28; ++i) {
                         // Runs counter-clockwise from 70 to 360 degrees in 28 steps of about 10.4
                         // degrees, leaving the gap at the upper right. The arrowhead below
                         // repeats the 70 degrees and r, so a change to either must be made in
                         // both places.
                         const float a = glm::radians(70.0f + 290.0f * static_cast<float>(i) / 28);
                         arc.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * r);
                     }
                     p.Fill(Stroke(arc, 3.2f * u), kWhite);
                     // The arrowhead at the arc's start, pointing on round the circle.
                     const glm::vec2 tip =
                         c + glm::vec2(std::cos(glm::radians(70.0f)), std::sin(glm::radians(70.0f))) * r;
                     p.Fill(Polygon({tip + glm::vec2(-9 * u, 6 * u), tip + glm::vec2(3 * u, 1 * u),
                                     tip + glm::vec2(-5 * u, -9 * u)}),
                            kWhite);
                 }});
    s.push_back({"UI/Sound", {48, 48}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     // The speaker sits 5u left of the middle to make room for the waves. With
                     // them the icon spans from -17u to -5 + 4 + 17 + 2.2 = 18.2u, which is close
                     // to balanced.
                     const glm::vec2 c = Centre(p) + glm::vec2(-5 * u, 0);
                     p.Fill(Polygon({c + glm::vec2(-12 * u, -6 * u), c + glm::vec2(-12 * u, 6 * u),
                                     c + glm::vec2(-4 * u, 6 * u), c + glm::vec2(5 * u, 14 * u),
                                     c + glm::vec2(5 * u, -14 * u), c + glm::vec2(-4 * u, -6 * u)}),
                            kWhite);
                     for (float r : {10.0f, 17.0f}) {
                         std::vector<glm::vec2> wave;
                         for (int i = 0; i <= 12; ++i) {
                             const float a = glm::radians(-45.0f + 90.0f * static_cast<float>(i) / 12);
                             wave.push_back(c + glm::vec2(4 * u, 0) +
                                            glm::vec2(std::cos(a), std::sin(a)) * r * u);
                         }
                         p.Fill(Stroke(wave, 2.2f * u), kWhite);
                     }
                 }});
    s.push_back({"UI/Vibrate", {48, 48}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     // The cut-out leaves a frame 3u thick at the sides and 4u at the top and
                     // bottom.
                     p.Fill(Subtract(RoundedBox(c, {8 * u, 14 * u}, 3.5f * u),
                                     RoundedBox(c, {5 * u, 10 * u}, 1.5f * u)),
                            kWhite);
                     p.Fill(Circle(c + glm::vec2(0, -11.8f * u), 1.2f * u), kWhite);
                     for (float side : {-1.0f, 1.0f}) {
                         // The factor side mirrors the zigzag: its points alternate between 14u
                         // and 16.5u from the centre, outwards on either side. With the stroke's
                         // half width of 1.6u it stays 4.4u clear of the body, whose side is at
                         // 8u.
                         const float x = side * 14 * u;
                         p.Fill(Stroke({c + glm::vec2(x, 8 * u), c + glm::vec2(x + side * 2.5f * u, 4 * u),
                                        c + glm::vec2(x, 0), c + glm::vec2(x + side * 2.5f * u, -4 * u),
                                        c + glm::vec2(x, -8 * u)},
                                       1.6f * u),
                                kWhite);
                     }
                 }});

    // Icons.
    s.push_back({"UI/Coin", {64, 64}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     // Both discs have a radius of 29u but sit 3u apart in height, so the dark one
                     // shows as a crescent under the face, like the coin's thickness.
                     p.Fill(Circle(c + glm::vec2(0, -2 * u), 29 * u), kGoldDark);
                     p.Fill(Circle(c + glm::vec2(0, u), 29 * u),
                            VerticalGradient(kGold, kGoldLight, 0, 2 * c.y));
                     p.Fill(Ring(c + glm::vec2(0, u), 21 * u, 1.6f * u),
                            Color{kGoldDark.r, kGoldDark.g, kGoldDark.b, 0.6f});
                     // A larger dark star below a smaller light one, 1u higher, makes the star
                     // look raised; the dark one has to come first.
                     p.Fill(Star(c + glm::vec2(0, 0.5f * u), 14 * u, 6 * u, 5),
                            Color{kGoldDark.r, kGoldDark.g, kGoldDark.b, 0.85f});
                     p.Fill(Star(c + glm::vec2(0, 1.5f * u), 13 * u, 5.5f * u, 5), Hex("#FFE58A"));
                 }});
    s.push_back(
        {"UI/Lock", {48, 56}, {0, 0, 0, 0}, [](Painter& p, float u) {
             const glm::vec2 c = Centre(p);
             std::vector<glm::vec2> arc;
             for (int i = 0; i <= 24; ++i) {
                 const float a = glm::pi<float>() * static_cast<float>(i) / 24;
                 arc.push_back(c + glm::vec2(std::cos(a) * 12 * u, 4 * u + std::sin(a) * 14 * u));
             }
             // The arc runs from the right end to the left, so the first point gets the right leg
             // and the last the left one. The legs go from 4u down to -2u, while the body painted
             // later reaches up to 6u and hides the joints.
             arc.insert(arc.begin(), arc.front() + glm::vec2(0, -6 * u));
             arc.push_back(arc.back() + glm::vec2(0, -6 * u));
             p.Fill(Stroke(arc, 3.6f * u), Hex("#8F9AAD"));
             const glm::vec2 body = c + glm::vec2(0, -10 * u);
             p.Fill(RoundedBox(body, {21 * u, 16 * u}, 6 * u), Hex("#5E6B80"));
             // The lighter box is 1.5u smaller on each side and sits 1u higher, so the dark rim is
             // 2.5u thick at the bottom and 0.5u at the top.
             p.Fill(RoundedBox(body + glm::vec2(0, u), {19.5f * u, 14.5f * u}, 5 * u),
                    VerticalGradient(Hex("#7C889C"), Hex("#98A3B5"), body.y - 14 * u, body.y + 14 * u));
             p.Fill(Circle(body + glm::vec2(0, 3 * u), 4 * u), kInk);
             p.Fill(Polygon({body + glm::vec2(-2.5f * u, 2 * u), body + glm::vec2(2.5f * u, 2 * u),
                             body + glm::vec2(1.5f * u, -7 * u), body + glm::vec2(-1.5f * u, -7 * u)}),
                    kInk);
         }});
    s.push_back({"UI/Gear", {64, 64}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     Shape gear = Circle(c, 19 * u);
                     for (int i = 0; i < 8; ++i) {
                         const float a = glm::two_pi<float>() * static_cast<float>(i) / 8;
                         // d points out along the tooth and n across it. For i = 0 the tooth's
                         // corners are (14, 5.5), (27, 4.2), (27, -4.2) and (14, -5.5) in units of
                         // u. The inner ones lie inside the disc of radius 19u, so no gap opens at
                         // the root.
                         const glm::vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
                         gear = Union(
                             gear,
                             Polygon({c + d * 14.0f * u + n * 5.5f * u, c + d * 27.0f * u + n * 4.2f * u,
                                      c + d * 27.0f * u - n * 4.2f * u, c + d * 14.0f * u - n * 5.5f * u}));
                     }
                     // The hole is cut after the teeth are joined, so it goes through the finished
                     // shape; its radius of 8u stays clear of the tooth roots at 14u.
                     p.Fill(Subtract(gear, Circle(c, 8 * u)), kWhite);
                 }});
    s.push_back({"UI/Bag", {64, 64}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     std::vector<glm::vec2> handle;
                     for (int i = 0; i <= 20; ++i) {
                         const float a = glm::pi<float>() * static_cast<float>(i) / 20;
                         // The handle's ends stop at 6u, under the bag's top edge at 8u, so the
                         // two white shapes join without a gap.
                         handle.push_back(c + glm::vec2(std::cos(a) * 10 * u, 6 * u + std::sin(a) * 12 * u));
                     }
                     p.Fill(Stroke(handle, 3 * u), kWhite);
                     p.Fill(Polygon({c + glm::vec2(-22 * u, 8 * u), c + glm::vec2(22 * u, 8 * u),
                                     c + glm::vec2(19 * u, -24 * u), c + glm::vec2(-19 * u, -24 * u)}),
                            kWhite);
                     p.Fill(Circle(c + glm::vec2(-10 * u, 1 * u), 2.5f * u), Color{0, 0, 0, 0.25f});
                     p.Fill(Circle(c + glm::vec2(10 * u, 1 * u), 2.5f * u), Color{0, 0, 0, 0.25f});
                 }});
    s.push_back({"UI/Close", {56, 56}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     DiscShadow(p, c, 25 * u, u);
                     p.Fill(Circle(c, 25 * u),
                            VerticalGradient(Hex("#E8413C"), Hex("#FF6B63"), c.y - 25 * u, c.y + 25 * u));
                     p.Fill(Cross(c, 34 * u, 3.4f * u), kWhite);
                 }});
    s.push_back({"UI/Play", {48, 48}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     const Shape tri = Polygon({c + glm::vec2(-11 * u, 15 * u), c + glm::vec2(16 * u, 0),
                                                c + glm::vec2(-11 * u, -15 * u)});
                     // Growing the triangle by 2.5u also rounds its corners, since points at the
                     // same distance from a corner lie on a circle round it.
                     p.Fill([tri, u](glm::vec2 q) { return tri(q) - 2.5f * u; }, kWhite);
                 }});
    s.push_back({"UI/Video", {64, 48}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     // The camera body ends at 12u and the lens piece starts at 14u, which leaves
                     // a gap of 2u between them. The triangle is painted over the body rather than
                     // cut out, so it stays dark green on whatever lies behind.
                     p.Fill(RoundedBox(c + glm::vec2(-6 * u, 0), {18 * u, 14 * u}, 5 * u), kWhite);
                     p.Fill(Polygon({c + glm::vec2(14 * u, 4 * u), c + glm::vec2(27 * u, 12 * u),
                                     c + glm::vec2(27 * u, -12 * u), c + glm::vec2(14 * u, -4 * u)}),
                            kWhite);
                     p.Fill(Polygon({c + glm::vec2(-11 * u, 7 * u), c + glm::vec2(-1 * u, 0),
                                     c + glm::vec2(-11 * u, -7 * u)}),
                            kGreenDark);
                 }});
    s.push_back(
        {"UI/Star", {56, 56}, {0, 0, 0, 0}, [](Painter& p, float u) {
             // The top tip reaches 26u above the centre but the lower ones only 26 x cos 36 = 21u
             // below it, so the star is lowered a little to look centred.
             const glm::vec2 c = Centre(p) + glm::vec2(0, -1.5f * u);
             const Shape star = Star(c, 26 * u, 11 * u, 5);
             p.Fill([star, u](glm::vec2 q) { return star(q) - 1.5f * u; }, kGoldDark);
             p.Fill(Offset(star, {0, u}), VerticalGradient(kGold, kGoldLight, c.y - 20 * u, c.y + 24 * u));
         }});
    s.push_back({"UI/Arrow", {48, 48}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     p.Fill(Stroke({c + glm::vec2(-6 * u, 14 * u), c + glm::vec2(8 * u, 0),
                                    c + glm::vec2(-6 * u, -14 * u)},
                                   3.8f * u),
                            kWhite);
                 }});
    s.push_back({"UI/Checkbox", {48, 48}, {16, 16, 16, 16}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     p.Fill(RoundedBox(c, c - glm::vec2(u), 11 * u), Hex("#B8C0CC"));
                     p.Fill(RoundedBox(c, c - glm::vec2(3.5f * u), 8.5f * u), kWhite);
                 }});
    s.push_back({"UI/Checkmark", {48, 48}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     // The tick reaches 0.42 x 34 + 3.6 = 17.9u to either side, inside the white
                     // of UI/Checkbox, which extends 20.5u from the centre at the same picture
                     // size.
                     p.Fill(Tick(Centre(p), 34 * u, 3.6f * u), Hex("#2FB344"));
                 }});
    s.push_back({"UI/Dot", {24, 24}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     p.Fill(Circle(Centre(p), 10 * u), kWhite);
                 }});
    s.push_back({"UI/Handle", {44, 44}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     const glm::vec2 c = Centre(p);
                     DiscShadow(p, c, 18 * u, u);
                     p.Fill(Circle(c, 18 * u), kWhite);
                     p.Fill(Circle(c, 7 * u), kBlue);
                 }});
    s.push_back({"UI/Bird", {96, 96}, {0, 0, 0, 0}, Bird});

    // The skin screens: a slot behind each skin's picture, and a locked panel of the store grid.
    s.push_back({"UI/SkinSlot", {64, 64}, {22, 24, 22, 22}, [](Painter& p, float u) {
                     SkinSlot(p, u, Hex("#EAF3FF"), Hex("#FFFFFF"), Hex("#B9CCE6"));
                 }});
    s.push_back({"UI/SkinSlotLocked", {140, 140}, {0, 0, 0, 0}, [](Painter& p, float u) {
                     SkinSlot(p, u, Hex("#8C9BB3"), Hex("#A7B4C8"), Hex("#66758E"));
                     // Moves the lock to the middle of the face instead of the picture. In a
                     // picture 140 high with u = 1 the face runs from 5 to 139, so its middle is
                     // at 72, 2 above the picture's.
                     const glm::vec2 c = Centre(p) + glm::vec2(0, 2 * u);
                     // A keyhole-shaped lock, large enough to read at a glance.
                     std::vector<glm::vec2> arc;
                     for (int i = 0; i <= 24; ++i) {
                         const float a = glm::pi<float>() * static_cast<float>(i) / 24;
                         arc.push_back(c + glm::vec2(std::cos(a) * 17 * u, 8 * u + std::sin(a) * 19 * u));
                     }
                     // The legs run from 8u down to 0, behind the body, whose top is at 8u. The
                     // body is painted after the bow and covers the legs and their round ends.
                     arc.insert(arc.begin(), arc.front() + glm::vec2(0, -8 * u));
                     arc.push_back(arc.back() + glm::vec2(0, -8 * u));
                     p.Fill(Stroke(arc, 5 * u), Hex("#E4E9F1"));
                     const glm::vec2 body = c + glm::vec2(0, -14 * u);
                     p.Fill(RoundedBox(body, {29 * u, 22 * u}, 8 * u), Hex("#F4F6FA"));
                     p.Fill(Circle(body + glm::vec2(0, 4 * u), 5.5f * u), Hex("#66758E"));
                     p.Fill(Polygon({body + glm::vec2(-3.5f * u, 3 * u), body + glm::vec2(3.5f * u, 3 * u),
                                     body + glm::vec2(2 * u, -10 * u), body + glm::vec2(-2 * u, -10 * u)}),
                            Hex("#66758E"));
                 }});
    AddWorldTextures(s);
    return s;
}

}  // namespace

const std::vector<SpriteDef>& Catalogue() {
    // The first call builds the list and later calls return the same one. It lives until the
    // program ends, so references to its entries stay valid, and C++ makes this first build happen
    // once even when several threads call it.
    static const std::vector<SpriteDef> catalogue = Build();
    return catalogue;
}

}  // namespace peckish::uisprites
