#include "tools/birds/BirdModel.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string_view>

#include "engine/scene/Transform.h"

namespace peckish::birds {

namespace {

constexpr float kRadius = 0.62f;  // the body's radius
constexpr float kBeakTip = 2.0f;  // where the beak's tip ends, on the wall
constexpr float kBeakRoot = 0.42f;
constexpr float kOutline = 0.035f;  // width of the dark edge round the outer parts
constexpr const char* kInk = "#2A2430";
constexpr float kSmallPart = 0.4f;  // parts smaller than this across every way are drawn coarse

float Degrees(float radians) {
    return radians * 180.0f / glm::pi<float>();
}

// Builds the parts of one list, in the body's frame scaled by `shape` (an upright egg is taller).
class PartList {
public:
    PartList(std::vector<ModelPart>& out, glm::vec3 shape) : m_out(out), m_shape(shape) {}

    glm::vec3 shape() const { return m_shape; }

    // A point at `out` above the body's surface in direction `n`.
    glm::vec3 On(glm::vec3 n, float out = 0) const { return m_shape * (glm::normalize(n) * (kRadius + out)); }

    // Parts added while this is set get an outline.
    bool outline = false;

    void Add(std::string name, std::string_view mesh, const char* color, glm::vec3 position, glm::vec3 scale,
             glm::vec3 rotation = glm::vec3(0.0f), bool lit = true) {
        m_out.push_back({std::move(name), std::string(mesh), color, position, rotation, scale, lit, outline});
    }

    // A patch of colour on the body: a sphere almost the body's size, pushed `bump` out in direction
    // `dir`, so that it shows over the body within `angle` degrees of that direction.
    void Patch(std::string name, const char* color, glm::vec3 dir, float angle, float bump = 0.045f) {
        const float e = bump, cosAngle = std::cos(glm::radians(angle));
        const float c = ((kRadius + e) * (kRadius + e) - kRadius * kRadius) / (1 + 2 * e - cosAngle);
        const float r = kRadius + e - c;
        // On a round body the patch's pole points along `dir`, so its edge runs along one of its
        // mesh's rings instead of across them (a scaled body keeps the axes its scale is along).
        const bool round = m_shape == glm::vec3(m_shape.x);
        Add(std::move(name), "Sphere", color, m_shape * (glm::normalize(dir) * c), m_shape * (2 * r),
            round ? BirdModel::EulerFor(dir, {0, 0, 1}) : glm::vec3(0.0f));
    }

    // A flat oval lying on the body's surface at direction `n`, `size` across (x, y on the surface).
    void Spot(std::string name, const char* color, glm::vec3 n, glm::vec2 size, float thickness = 0.1f) {
        const glm::vec3 normal = glm::normalize(n);
        const glm::vec3 up = glm::vec3(0, 1, 0) - normal * normal.y;
        Add(std::move(name), "Sphere", color, On(normal, -thickness * 0.3f), {size.x, size.y, thickness},
            BirdModel::EulerFor(up, normal));
    }

    // A stretched primitive from `from` to `to` (a cone's tip at `to`); `width` across its local x,
    // `depth` across its local z, which leans towards `facing`.
    void Span(std::string name, std::string_view mesh, const char* color, glm::vec3 from, glm::vec3 to,
              float width, float depth, glm::vec3 facing = {0, 1, 0}, bool lit = true) {
        const glm::vec3 axis = to - from;
        Add(std::move(name), mesh, color, (from + to) * 0.5f, {width, glm::length(axis), depth},
            BirdModel::EulerFor(axis, facing), lit);
    }

private:
    std::vector<ModelPart>& m_out;
    glm::vec3 m_shape;
};

const char* Side(float s, const char* left, const char* right) {
    return s < 0 ? left : right;
}

void Body(PartList& p, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    const bool upright = look.body == BodyShape::Upright;
    p.outline = true;
    p.Add("Body", "Sphere", c.body, glm::vec3(0.0f), p.shape() * (2 * kRadius));
    p.outline = false;
    if (std::string_view(c.belly) != c.body)
        // Round bodies wear it low and wide, so that the camera behind sees its edge under the back.
        p.Patch("Belly", c.belly, upright ? glm::vec3(0, -0.3f, 1) : glm::vec3(0, -0.85f, 0.5f),
                upright ? 70.0f : 92.0f);
    if (look.cap == CapPatch::Crown) p.Patch("Cap", c.cap, {0, 1, 0.2f}, 46);
    if (look.cap == CapPatch::Hood) p.Patch("Hood", c.cap, {0, 0.75f, 0.55f}, 64);
}

// Plain eyes sit high on the sides, on the body's outline as the game camera sees it from behind and
// above, so that they bulge out of it; big eyes look ahead out of a face.
glm::vec3 EyeDirection(const BirdLook& look, float s) {
    return look.bigEyes ? glm::vec3(s * 0.62f, 0.4f, 0.68f) : glm::vec3(s * 0.84f, 0.46f, 0.2f);
}

void Face(PartList& p, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    for (float s : {-1.0f, 1.0f}) {
        const glm::vec3 eye = EyeDirection(look, s);
        switch (look.face) {
            case FaceMark::None:
                break;
            case FaceMark::Cheeks:
                p.Spot(Side(s, "CheekL", "CheekR"), c.accent, {s * 0.82f, -0.05f, 0.58f}, {0.26f, 0.2f});
                break;
            case FaceMark::FaceDisc:
                p.Spot(Side(s, "FaceDiscL", "FaceDiscR"), c.accent, eye, {0.5f, 0.5f}, 0.12f);
                break;
            case FaceMark::Brow: {
                const glm::vec3 at = p.On(eye + glm::vec3(0, 0.3f, 0), 0.03f);
                p.Span(Side(s, "BrowL", "BrowR"), "Sphere", c.accent,
                       at + glm::vec3(-s * 0.04f, 0.04f, -0.14f), at + glm::vec3(s * 0.04f, -0.04f, 0.14f),
                       0.09f, 0.12f, eye);
                break;
            }
            case FaceMark::EyeRing:
                p.Spot(Side(s, "EyeRingL", "EyeRingR"), c.accent, eye, {0.34f, 0.34f}, 0.12f);
                break;
        }
        if (look.bigEyes) {
            p.outline = true;
            p.Add(Side(s, "EyeL", "EyeR"), "Sphere", "#FFFFFF", p.On(eye, -0.07f), glm::vec3(0.38f));
            p.outline = false;
            p.Add(Side(s, "IrisL", "IrisR"), "Sphere", c.eye, p.On(eye, 0.02f), glm::vec3(0.27f));
            p.Add(Side(s, "PupilL", "PupilR"), "Sphere", "#101012", p.On(eye, 0.1f), glm::vec3(0.13f));
        } else {
            // The pupil looks out to the side and a little back: a bird seen from behind still shows it.
            const glm::vec3 centre = p.On(eye, -0.05f);
            const glm::vec3 gaze = glm::normalize(glm::vec3(s * 0.8f, 0.3f, -0.35f));
            p.outline = true;
            p.Add(Side(s, "EyeL", "EyeR"), "Sphere", "#FFFFFF", centre, glm::vec3(0.34f));
            p.outline = false;
            p.Add(Side(s, "PupilL", "PupilR"), "Sphere", c.eye, centre + gaze * 0.1f, glm::vec3(0.19f));
        }
    }
}

void Wings(PartList& p, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    p.outline = true;
    for (float s : {-1.0f, 1.0f}) {
        if (look.wings == WingShape::Flippers) {
            // Flat paddles hanging down the sides, held a little away from the body.
            const glm::vec3 root = p.On({s, 0.2f, 0}, -0.05f);
            p.Span(Side(s, "WingL", "WingR"), "Sphere", c.wing, root,
                   root + glm::vec3(s * 0.3f, -0.78f, -0.06f), 0.34f, 0.1f, {s, 0, 0});
            continue;
        }
        if (look.wings == WingShape::Broad) {
            // Half open, reaching out past the body's sides, three flight feathers fanned at the end.
            const glm::vec3 shoulder = p.On({s * 0.95f, 0.3f, 0.1f}, -0.08f);
            const glm::vec3 wrist = p.On({s * 0.9f, -0.1f, -0.45f}, 0.34f);
            const glm::vec3 outward{s, 0.2f, -0.6f};
            p.Span(Side(s, "WingL", "WingR"), "Sphere", c.wing, shoulder, wrist, 0.62f, 0.2f, outward);
            const float fan[3] = {-0.35f, -0.75f, -1.15f};
            for (int i = 0; i < 3; ++i) {
                const glm::vec3 dir = glm::normalize(glm::vec3(s * 0.7f, fan[i], -0.35f));
                p.Span(std::string(Side(s, "PrimaryL", "PrimaryR")) + std::to_string(i + 1), "Cone",
                       c.wingTip, wrist - dir * 0.05f, wrist + dir * 0.42f, 0.16f, 0.07f, outward);
            }
            continue;
        }
        // Folded over the flanks, their tips lifted off the lower back and out past the body's outline
        // towards the tail: what the camera behind the bird sees of a bird's wings.
        const glm::vec3 front = p.On({s * 0.95f, 0.28f, 0.12f}, -0.08f);
        const glm::vec3 back = p.On({s * 0.72f, -0.32f, -0.62f}, 0.16f);
        const glm::vec3 outward{s, 0.1f, -0.5f};
        p.Span(Side(s, "WingL", "WingR"), "Sphere", c.wing, front, back, 0.56f, 0.2f, outward);
        if (std::string_view(c.wingTip) != c.wing) {
            p.Span(Side(s, "WingTipL", "WingTipR"), "Sphere", c.wingTip,
                   p.On({s * 0.8f, -0.22f, -0.5f}, 0.1f), back + glm::vec3(s * 0.02f, -0.1f, -0.12f), 0.3f,
                   0.15f, outward);
        }
    }
    p.outline = false;
}

void Crest(PartList& p, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    switch (look.crest) {
        case CrestShape::None:
            break;
        case CrestShape::Tuft: {
            const float lean[3] = {-0.3f, 0, 0.3f}, length[3] = {0.36f, 0.5f, 0.36f};
            for (int i = 0; i < 3; ++i) {
                const glm::vec3 root = p.On({lean[i] * 0.4f, 1, 0.15f}, -0.06f);
                p.Span("Crest" + std::to_string(i + 1), "Cone", c.crest, root,
                       root + length[i] * glm::normalize(glm::vec3(lean[i], 1, -0.55f)), 0.18f, 0.1f,
                       {0, 0, 1});
            }
            break;
        }
        case CrestShape::EarTufts:
            for (float s : {-1.0f, 1.0f}) {
                const glm::vec3 root = p.On({s * 0.5f, 1, 0.25f}, -0.08f);
                p.Span(Side(s, "EarTuftL", "EarTuftR"), "Cone", c.crest, root,
                       root + 0.46f * glm::normalize(glm::vec3(s * 0.55f, 1, -0.1f)), 0.26f, 0.1f, {0, 0, 1});
            }
            break;
        case CrestShape::Crown: {
            // Beads on bare shafts, the shafts drawn as one thin fan.
            const glm::vec3 root = p.On({0, 1, 0.2f}, -0.06f);
            const glm::vec3 top = root + glm::vec3(0, 0.34f, 0.03f);
            p.Span("CrownFan", "Cone", c.crest, top, root, 0.42f, 0.03f, {0, 0, 1});
            const float lean[3] = {-0.2f, 0, 0.2f};
            for (int i = 0; i < 3; ++i)
                p.Add("CrownBead" + std::to_string(i + 1), "Sphere", c.accent,
                      top + glm::vec3(lean[i], i == 1 ? 0.04f : 0.0f, 0), glm::vec3(0.12f));
            break;
        }
        case CrestShape::Flames: {
            const float lean[3] = {-0.45f, 0, 0.45f}, length[3] = {0.34f, 0.5f, 0.34f};
            const char* colors[3] = {c.crest, c.tailTip, c.crest};
            for (int i = 0; i < 3; ++i) {
                const glm::vec3 root = p.On({lean[i] * 0.35f, 1, 0.1f}, -0.08f);
                p.Span("Flame" + std::to_string(i + 1), "Cone", colors[i], root,
                       root + length[i] * glm::normalize(glm::vec3(lean[i], 1, -0.45f)), 0.2f, 0.14f,
                       {0, 0, 1}, false);
            }
            break;
        }
    }
}

// Tail feathers fanned out from `root`: one per entry of `yaw` (sideways lean), rising by `rise` for
// every unit they reach back; the middle one may be longer and in its own colour.
void Feathers(PartList& p, glm::vec3 root, std::initializer_list<float> yaw, float rise, float length,
              float width, const char* color, const char* middle = nullptr) {
    int i = 0;
    const int mid = static_cast<int>(yaw.size()) / 2;
    for (float y : yaw) {
        const glm::vec3 dir = glm::normalize(glm::vec3(y, rise, -1));
        const bool odd = i == mid && middle;
        p.Span("Tail" + std::to_string(i + 1), "Sphere", odd ? middle : color, root,
               root + dir * (odd ? length * 1.2f : length), width, 0.07f, {0, 1, 0});
        ++i;
    }
}

void Tail(PartList& p, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    // Tails start low on the back, below the wing tips.
    const glm::vec3 root = p.On({0, -0.45f, -1}, -0.12f);
    switch (look.tail) {
        case TailShape::Short:
            // Fanned and tipped down, so that it shows below the body from behind and above.
            Feathers(p, root, {-0.6f, 0, 0.6f}, -0.45f, 0.72f, 0.34f, c.tail, c.tailTip);
            break;
        case TailShape::Stub:
            p.Span("Tail1", "Sphere", c.tail, p.On({0, -0.6f, -1}, -0.1f), p.On({0, -0.5f, -1}, 0.3f), 0.3f,
                   0.08f, {0, 1, 0});
            break;
        case TailShape::Long:
            // Streamers hanging down and back.
            Feathers(p, root, {-0.25f, 0, 0.25f}, -0.75f, 1.05f, 0.2f, c.tail, c.tailTip);
            break;
        case TailShape::Fan: {
            // Raised behind the body, its eyes towards the camera.
            constexpr int kFeathers = 5;
            const glm::vec3 hub = p.On({0, -0.2f, -1}, -0.08f);
            const glm::vec3 facing = glm::normalize(glm::vec3(0, 0.25f, 1));
            for (int i = 0; i < kFeathers; ++i) {
                const float a = glm::radians(-70.0f + 140.0f * static_cast<float>(i) / (kFeathers - 1));
                const glm::vec3 dir = glm::normalize(glm::vec3(std::sin(a) * 1.1f, std::cos(a), -0.45f));
                p.Span("Fan" + std::to_string(i + 1), "Sphere", c.tail, hub, hub + dir * 1.3f, 0.5f, 0.05f,
                       facing);
                p.Span("FanEye" + std::to_string(i + 1), "Sphere", c.tailTip,
                       hub + dir * 0.98f - facing * 0.04f, hub + dir * 1.2f - facing * 0.04f, 0.22f, 0.05f,
                       facing);
            }
            break;
        }
        case TailShape::Feather: {
            // Two long plumes with their quills, standing up behind the head.
            for (float s : {-1.0f, 1.0f}) {
                const glm::vec3 dir = glm::normalize(glm::vec3(s * 0.45f, 1.5f, -1));
                p.Span(Side(s, "PlumeL", "PlumeR"), "Sphere", c.tail, root, root + dir * 1.45f, 0.36f, 0.06f,
                       {0, 0.3f, 1}, false);
                p.Span(Side(s, "QuillL", "QuillR"), "Cylinder", c.tailTip, root - glm::vec3(0, 0, 0.04f),
                       root + dir * 1.5f - glm::vec3(0, 0, 0.04f), 0.035f, 0.035f);
            }
            break;
        }
        case TailShape::Ribbon: {
            // A bow on the back and its two ends waving down.
            const glm::vec3 knot = p.On({0, -0.2f, -1}, 0.02f);
            p.Add("Knot", "Sphere", c.tailTip, knot, glm::vec3(0.2f));
            for (float s : {-1.0f, 1.0f}) {
                p.Span(Side(s, "LoopL", "LoopR"), "Sphere", c.tail, knot,
                       knot + glm::vec3(s * 0.46f, 0.22f, -0.02f), 0.3f, 0.08f, {0, 0, 1});
                const glm::vec3 bend = knot + glm::vec3(s * 0.2f, -0.4f, -0.25f);
                const glm::vec3 end = bend + glm::vec3(s * 0.2f, -0.35f, -0.05f);
                p.Span(Side(s, "RibbonL1", "RibbonR1"), "Box", c.tail, knot, bend, 0.17f, 0.03f, {0, 0, 1});
                p.Span(Side(s, "RibbonL2", "RibbonR2"), "Box", c.tail, bend, end, 0.17f, 0.03f, {0, 0, 1});
            }
            break;
        }
        case TailShape::Comet: {
            // The bird is the comet's head: a pale glow streams up behind it, narrowing to a point.
            const glm::vec3 dir = glm::normalize(glm::vec3(0, 1.3f, -1));
            p.Span("CometTail", "Cone", c.tail, root - dir * 0.1f, root + dir * 1.8f, 0.7f, 0.5f, {0, 0, 1},
                   false);
            p.Span("CometCore", "Cone", c.tailTip, root + glm::vec3(0, 0, -0.12f),
                   root + dir * 1.25f + glm::vec3(0, 0, -0.12f), 0.36f, 0.26f, {0, 0, 1}, false);
            const glm::vec3 sparks[3] = {{-0.45f, 0.9f, -0.75f}, {0.4f, 1.25f, -0.95f}, {-0.2f, 1.6f, -1.2f}};
            for (int i = 0; i < 3; ++i)
                p.Add("Spark" + std::to_string(i + 1), "Sphere", c.tailTip, root + sparks[i],
                      glm::vec3(0.12f), glm::vec3(0.0f), false);
            break;
        }
        case TailShape::Rainbow: {
            // Six bands side by side, standing up behind the head.
            for (int i = 0; i < 6; ++i) {
                const float x = (static_cast<float>(i) - 2.5f) * 0.1f;
                const glm::vec3 from = root + glm::vec3(x, 0, 0);
                const glm::vec3 to = from + glm::vec3(x * 0.5f, 1.45f, -0.9f);
                p.Span("Band" + std::to_string(i + 1), "Box", kRainbowBands[i], from, to, 0.1f, 0.04f,
                       {0, 0.4f, 1}, false);
            }
            break;
        }
        case TailShape::Flame: {
            const float yaw[5] = {-0.7f, -0.3f, 0, 0.3f, 0.7f}, len[5] = {0.9f, 1.15f, 1.45f, 1.15f, 0.9f};
            const char* colors[5] = {c.tail, c.tailTip, c.tail, c.tailTip, c.tail};
            for (int i = 0; i < 5; ++i) {
                const glm::vec3 dir = glm::normalize(glm::vec3(yaw[i], 1.3f, -1));
                p.Span("Flame" + std::to_string(i + 1), "Cone", colors[i], root + glm::vec3(0, 0, -0.03f * i),
                       root + dir * len[i], i % 2 ? 0.24f : 0.34f, i % 2 ? 0.16f : 0.22f, {0, 0, 1}, false);
            }
            break;
        }
        case TailShape::Star: {
            const glm::vec3 centre = root + glm::vec3(0, 1.45f, -0.8f);
            p.Span("StarStalk", "Cylinder", c.tail, root, centre, 0.05f, 0.05f);
            // Facing the camera behind the bird.
            const glm::vec3 facing = glm::normalize(glm::vec3(0, 0.2f, 1));
            const glm::vec3 up = glm::normalize(glm::vec3(0, 1, 0) - facing * facing.y);
            const glm::vec3 right = glm::cross(up, facing);
            p.Add("StarHeart", "Sphere", c.tailTip, centre, {0.3f, 0.3f, 0.12f},
                  BirdModel::EulerFor(up, facing), false);
            for (int i = 0; i < 5; ++i) {
                const float a = glm::two_pi<float>() * static_cast<float>(i) / 5.0f;
                const glm::vec3 dir = up * std::cos(a) + right * std::sin(a);
                p.Span("StarPoint" + std::to_string(i + 1), "Cone", c.tail, centre, centre + dir * 0.42f,
                       0.24f, 0.08f, facing, false);
            }
            break;
        }
    }
}

void Legs(PartList& p, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    for (float s : {-1.0f, 1.0f}) {
        if (look.legs == LegShape::Feet) {
            const glm::vec3 at = p.On({s * 0.32f, -1, 0.2f}, -0.02f);
            p.Add(Side(s, "FootL", "FootR"), "Sphere", c.legs, at + glm::vec3(0, 0, 0.08f),
                  {0.22f, 0.07f, 0.32f});
            continue;
        }
        const float length = look.legs == LegShape::Long ? 0.85f : 0.3f;
        const glm::vec3 hip = p.On({s * 0.3f, -1, 0.12f}, -0.06f);
        const glm::vec3 ankle = hip + glm::vec3(s * 0.02f, -length, 0.02f);
        p.Span(Side(s, "LegL", "LegR"), "Cylinder", c.legs, hip, ankle, 0.07f, 0.07f);
        p.Add(Side(s, "FootL", "FootR"), "Sphere", c.legs, ankle + glm::vec3(0, -0.01f, 0.08f),
              {0.15f, 0.05f, 0.26f});
    }
}

void Beak(PartList& p, const BirdLook& look) {
    const BirdPalette& c = look.colors;
    const glm::vec3 root(0, 0, kBeakRoot), tip(0, 0, kBeakTip);
    switch (look.beak) {
        case BeakShape::Straight:
            p.Span("Beak", "Cone", c.beak, root, tip, 0.28f, 0.22f);
            if (std::string_view(c.beakBand) != c.beak)
                p.Span("BeakBand", "Cylinder", c.beakBand, root + glm::vec3(0, 0, 0.2f),
                       root + glm::vec3(0, 0, 0.5f), 0.25f, 0.19f);
            p.Span("BeakTip", "Cone", c.beakTip, {0, 0, 1.64f}, tip, 0.07f, 0.056f);
            break;
        case BeakShape::Hooked:
            p.Add("Cere", "Sphere", c.beakBand, {0, 0.05f, 0.46f}, {0.3f, 0.24f, 0.3f});
            p.Span("Beak", "Cone", c.beak, root + glm::vec3(0, 0.02f, 0), {0, -0.02f, 1.9f}, 0.32f, 0.28f);
            p.Span("BeakHook", "Cone", c.beakTip, {0, 0.02f, 1.7f}, {0, -0.14f, kBeakTip}, 0.12f, 0.1f,
                   {0, 0, -1});
            break;
        case BeakShape::Heavy:
            p.Span("Beak", "Cone", c.beak, root + glm::vec3(0, 0.04f, -0.04f), {0, -0.04f, kBeakTip}, 0.42f,
                   0.6f);
            p.Span("BeakBand", "Cylinder", c.beakBand, root + glm::vec3(0, 0.04f, 0.08f),
                   root + glm::vec3(0, 0.04f, 0.26f), 0.4f, 0.58f);
            p.Span("BeakTip", "Cone", c.beakTip, {0, -0.025f, 1.58f}, {0, -0.04f, kBeakTip}, 0.13f, 0.18f);
            break;
        case BeakShape::Bent:
            p.Span("Beak", "Cylinder", c.beak, root + glm::vec3(0, 0.04f, 0), {0, 0.04f, 1.3f}, 0.22f, 0.26f);
            p.Span("BeakTip", "Cone", c.beakTip, {0, 0.04f, 1.24f}, {0, -0.1f, kBeakTip}, 0.22f, 0.26f);
            break;
    }
}

}  // namespace

BirdModel BirdModel::Build(const BirdLook& look) {
    BirdModel model;
    const glm::vec3 shape =
        look.body == BodyShape::Upright ? glm::vec3(0.94f, 1.14f, 0.94f) : glm::vec3(1.0f);
    PartList body(model.body, shape);
    Body(body, look);
    Face(body, look);
    Wings(body, look);
    body.outline = true;
    Crest(body, look);
    Tail(body, look);
    body.outline = false;
    Legs(body, look);
    PartList beak(model.beak, glm::vec3(1.0f));
    beak.outline = true;
    Beak(beak, look);
    for (std::vector<ModelPart>* list : {&model.body, &model.beak}) {
        const size_t parts = list->size();
        for (size_t i = 0; i < parts; ++i) {
            const ModelPart& part = (*list)[i];
            if (!part.outlined) continue;
            ModelPart line = part;
            line.name += "Line";
            line.color = kInk;
            line.lit = false;
            line.outlined = false;
            line.shadow = false;
            line.coarse = true;
            // Mirrored along its own x: drawn inside out, only the part's rim beyond the part shows.
            line.scale = glm::vec3(-(part.scale.x + 2 * kOutline), part.scale.y + 2 * kOutline,
                                   part.scale.z + 2 * kOutline);
            // The beak's outline ends where its tip does, on the wall, and grows at the root instead.
            if (list == &model.beak)
                line.position -= engine::EulerToQuat(part.rotation) * glm::vec3(0, kOutline, 0);
            list->push_back(std::move(line));
        }
    }
    // Small parts show no facets at a phone's size: their primitives can be the coarse ones.
    for (std::vector<ModelPart>* list : {&model.body, &model.beak}) {
        for (ModelPart& part : *list) {
            const glm::vec3 size = glm::abs(part.scale);
            if (std::max({size.x, size.y, size.z}) < kSmallPart) part.coarse = true;
        }
    }
    return model;
}

glm::vec3 BirdModel::EulerFor(glm::vec3 y, glm::vec3 z) {
    const glm::vec3 Y = glm::normalize(y);
    glm::vec3 Z = z - Y * glm::dot(z, Y);
    if (glm::length(Z) < 1e-4f) {
        // `z` runs along `y`: any square axis will do.
        Z = std::abs(Y.y) < 0.9f ? glm::vec3(0, 1, 0) - Y * Y.y : glm::vec3(0, 0, 1) - Y * Y.z;
    }
    Z = glm::normalize(Z);
    const glm::vec3 X = glm::cross(Y, Z);
    // The rotation is Ry(b) Rx(a) Rz(c): its z column is (cos a sin b, -sin a, cos a cos b), and the
    // y parts of its x and y columns are sin c cos a and cos c cos a.
    const float a = std::asin(std::clamp(-Z.y, -1.0f, 1.0f));
    if (std::abs(Z.y) > 0.9999f) {
        // Looking straight up or down: fold the roll into the turn about y.
        return {Degrees(a), Degrees(std::atan2(-X.z, X.x)), 0};
    }
    return {Degrees(a), Degrees(std::atan2(Z.x, Z.z)), Degrees(std::atan2(X.y, Y.y))};
}

nlohmann::ordered_json BirdModel::PartJson(const ModelPart& part, const nlohmann::json& layer) {
    auto round = [](glm::vec3 v) {
        auto r = [](float f) { return std::round(f * 10000.0f) / 10000.0f; };
        return nlohmann::ordered_json::array({r(v.x), r(v.y), r(v.z)});
    };
    nlohmann::ordered_json j;
    j["name"] = part.name;
    if (!layer.is_null()) j["layer"] = layer;
    j["position"] = round(part.position);
    j["rotation"] = round(part.rotation);
    j["scale"] = round(part.scale);
    nlohmann::ordered_json renderer = {{"type", "MeshRenderer"}, {"mesh", part.mesh}, {"color", part.color}};
    if (!part.lit) renderer["lit"] = false;
    if (!part.shadow) renderer["castShadows"] = false;
    if (part.coarse) renderer["coarse"] = true;
    j["components"] = nlohmann::ordered_json::array({renderer});
    return j;
}

}  // namespace peckish::birds
