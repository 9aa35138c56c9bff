/*
 * Builds the prefabs, animator controllers and test scene that levels are made of, as JSON text
 * keyed by file path. PieceWriter::Write calls one builder per file, and the block catalogue
 * drives both the block files and the scene's block lists, so the two stay in step. Builders refer
 * to child objects, controllers and prefabs by name or path, so a renamed object must be renamed
 * in each reference and animation curve that names it. The builders outside the unnamed namespace
 * make the same kinds of pieces at a chosen name and position.
 */
#include "tools/levels/PieceWriter.h"

#include <fmt/format.h>
#include <cmath>

#include "engine/io/Random.h"
#include "game/level/PhysicsTuning.h"
#include "game/level/TowerLayout.h"

namespace peckish::levels {

namespace {

using T = PhysicsTuning;

constexpr float kW = T::WallWidth;
constexpr float kD = T::WallDepth;
constexpr float kFace = -0.505f;  // just in front of a block's front face, in the block's unit cube

struct Palette {
    const char* body;
    const char* edge;
    const char* detail;
    const char* layer;
};

// The layer comes with the colours, so a look also settles which layer the block's collider is on.
// Target shares the wood entry and differs only by the bullseye that BlockPiece adds.
Palette PaletteOf(Look look) {
    switch (look) {
        case Look::Wood:
        case Look::Target:
            return {"#9A5F2D", "#4E2C12", "#77441D", "Wood"};
        case Look::LightWood:
            return {"#D3A062", "#7A5230", "#B07D45", "Wood"};
        case Look::LooseWood:
            return {"#B8642C", "#5A260C", "#8E4A22", "Wood"};
        case Look::Stone:
            return {"#A2A6AB", "#565B61", "#767B81", "Stone"};
        case Look::Bricks:
            return {"#7D8793", "#434B55", "#59616B", "Stone"};
        case Look::LooseStone:
            return {"#ABA397", "#5E564C", "#847B6E", "Stone"};
        case Look::Crate:
            return {"#DDAA62", "#8A5A22", "#8A5A22", "Crate"};
        case Look::DeadZone:
            return {"#A11D1D", "#340808", "#F2C12E", "DeadZone"};
        case Look::Ice:
            return {"#C2EAF7", "#7DB7CB", "#FFFFFF", "PowerZone"};
        case Look::Glass:
        case Look::Rod:
            break;
    }
    return {"#FFFFFF", "#000000", "#000000", "Default"};
}

// A strip on a block's front face, in the block's unit cube.
ObjectJson Strip(const std::string& name, float x, float y, float w, float h, const char* color) {
    // The strip is 0.01 deep and centred on kFace, so it reaches from -0.51 to -0.50 and its back
    // just touches the block's face. Any deeper inside, the block's own front would hide it.
    return ObjectJson(name).Pos(x, y, kFace).Scale(w, h, 0.01f).Add(Mesh("Box", color, false));
}

// The intact model of a wall block of native height h: the collider on the wall layer, drawn with
// dark top and bottom edges (so stacked blocks read apart) and the marks of its material.
ObjectJson WholeBase(Look look, float h, float width = kW) {
    Palette p = PaletteOf(look);
    ObjectJson whole("WholeBase");
    // The model is lifted by half its height, so the parent's origin is at the block's bottom. The
    // children live in the scaled unit cube, so their sizes are fractions of the block: EdgeTop at
    // 0.48 with height 0.04 ends flush at 0.50, and on a block 4 high it is 0.16 thick.
    whole.Pos(0, h / 2, 0).Scale(width, h, kD).Layer(p.layer).Add(Mesh("Box", p.body)).Add(Box());
    whole.Child(Strip("EdgeTop", 0, 0.48f, 1.0f, 0.04f, p.edge));
    whole.Child(Strip("EdgeBottom", 0, -0.48f, 1.0f, 0.04f, p.edge));
    switch (look) {
        case Look::Wood:
        case Look::LightWood:
        case Look::LooseWood:
        case Look::Target:
            whole.Child(Strip("Grain1", 0.12f, 0.2f, 0.7f, 0.025f, p.detail));
            whole.Child(Strip("Grain2", -0.18f, -0.16f, 0.55f, 0.025f, p.detail));
            if (look == Look::LooseWood) {
                whole.Child(Strip("Bolt1", -0.42f, 0, 0.04f, 0.12f, "#2B2B2B"));
                whole.Child(Strip("Bolt2", 0.42f, 0, 0.04f, 0.12f, "#2B2B2B"));
            }
            break;
        case Look::Stone:
        case Look::Bricks:
        case Look::LooseStone:
            whole.Child(Strip("Mortar", 0, 0, 1.0f, 0.03f, p.detail));
            whole.Child(Strip("JointA", -0.22f, 0.24f, 0.02f, 0.46f, p.detail));
            whole.Child(Strip("JointB", 0.27f, -0.24f, 0.02f, 0.46f, p.detail));
            if (look == Look::Bricks) whole.Child(Strip("JointC", -0.05f, -0.24f, 0.02f, 0.46f, p.detail));
            break;
        case Look::Crate:
            whole.Child(Strip("FrameLeft", -0.48f, 0, 0.04f, 1.0f, p.edge));
            whole.Child(Strip("FrameRight", 0.48f, 0, 0.04f, 1.0f, p.edge));
            // The braces turn inside the unit cube. At 45 degrees a length of 1.3 reaches about
            // 0.46 from the centre, and with the thickness about 0.48, so the ends stay within the
            // crate's face at 0.50.
            whole.Child(ObjectJson("Brace1")
                            .Pos(0, 0, kFace)
                            .Rot(0, 0, 45)
                            .Scale(1.3f, 0.07f, 0.01f)
                            .Add(Mesh("Box", p.detail, false)));
            whole.Child(ObjectJson("Brace2")
                            .Pos(0, 0, kFace)
                            .Rot(0, 0, -45)
                            .Scale(1.3f, 0.07f, 0.01f)
                            .Add(Mesh("Box", p.detail, false)));
            break;
        case Look::DeadZone:
            whole.Child(Strip("HazardTop", 0, 0.42f, 1.0f, 0.08f, p.detail));
            whole.Child(Strip("HazardBottom", 0, -0.42f, 1.0f, 0.08f, p.detail));
            // The five spikes stand at x -0.4, -0.2, 0, 0.2 and 0.4. Turned by -90 about x, a
            // cone's z axis lies along the block's height, so the 0.5 / h cancels the stretch of
            // the parent: at h = 2 the scale is 0.25 and the spike is 0.5 high again. The height
            // must not be zero.
            for (int i = 0; i < 5; ++i) {
                whole.Child(ObjectJson(fmt::format("Spike{}", i))
                                .Pos(-0.4f + 0.2f * static_cast<float>(i), 0, -0.56f)
                                .Rot(-90, 0, 0)
                                .Scale(0.1f, 0.12f, 0.5f / h)
                                .Add(Mesh("Cone", "#C9CDD2")));
            }
            break;
        case Look::Ice:
            whole.Child(Strip("Frost1", -0.25f, 0.15f, 0.3f, 0.06f, p.detail));
            whole.Child(Strip("Frost2", 0.2f, -0.18f, 0.4f, 0.05f, p.detail));
            break;
        case Look::Glass:
        case Look::Rod:
            break;
    }
    return whole;
}

// A fragment with its own body on layer "Debris", inactive with its group until the block breaks.
ObjectJson Fragment(const std::string& name, const glm::vec3& at, const glm::vec3& size, Json mesh) {
    // The body is not kinematic, so the piece can fly off once its group is active. The mass is
    // the same whatever the size of the piece.
    return ObjectJson(name)
        .Pos(at)
        .Scale(size)
        .Layer("Debris")
        .Add(std::move(mesh))
        .Add(Box())
        .Add(Body(T::FragmentMass, T::FragmentDrag, T::FragmentAngularDrag, false));
}

// cols x rows pieces filling a width x h x depth box centred on the group.
ObjectJson FragBase(float centreY, float width, float h, float depth, int cols, int rows, const char* color) {
    // The name must stay "FragBase", as the behaviours refer to the group by it. Callers pass half
    // the block's height as centreY, which lays the pieces over the intact model.
    ObjectJson frag("FragBase");
    frag.Pos(0, centreY, 0).Inactive();
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Takes the middle of each cell and shifts it so that the grid is centred on the
            // group. For a width of 6 in 3 columns the pieces stand at -2, 0 and 2.
            float x = (static_cast<float>(c) + 0.5f) * width / static_cast<float>(cols) - width / 2;
            float y = (static_cast<float>(r) + 0.5f) * h / static_cast<float>(rows) - h / 2;
            // The 0.08 taken off each cell leaves a gap, so neighbouring colliders do not overlap
            // when the group is switched on. A cell of 2 gives a piece of 1.92. Cells must be
            // larger than 0.08 and the depth larger than 0.1, or a size turns negative.
            glm::vec3 size{width / static_cast<float>(cols) - 0.08f, h / static_cast<float>(rows) - 0.08f,
                           depth - 0.1f};
            frag.Child(Fragment(fmt::format("F{}", n++), {x, y, 0}, size, Mesh("Box", color)));
        }
    }
    return frag;
}

// The returned text becomes the component's "type" in the file. Looks that differ only in how they
// are drawn share one behaviour, so a new look needs an entry here as well as in PaletteOf and
// WholeBase.
const char* BehaviourOf(Look look) {
    switch (look) {
        case Look::Wood:
        case Look::LightWood:
        case Look::LooseWood:
        case Look::Ice:
            return "BaseBlock";
        case Look::Stone:
        case Look::Bricks:
        case Look::LooseStone:
            return "Metal";
        case Look::Target:
            return "TargetBlock";
        case Look::Crate:
            return "Crate";
        case Look::DeadZone:
            return "DeathMetal";
        case Look::Glass:
            return "Glass";
        case Look::Rod:
            return "FishingRod";
    }
    return "";
}

ObjectJson Bullseye(float h) {
    ObjectJson eye("bullseye");
    // Turned by -90 about x, the cylinder shows its flat end to the front. The discs on it are
    // children, so their sizes are fractions of it: each smaller disc is also a little thicker
    // (1.1, 1.2, 1.3) and stands out of the one it covers instead of sharing its surface.
    eye.Rot(-90, 0, 0).Scale(2.2f, 0.2f, 2.2f).Layer("Wood").Add(Mesh("Cylinder", "#D62828")).Add(Box());
    eye.Child(ObjectJson("Ring").Scale(0.7f, 1.1f, 0.7f).Add(Mesh("Cylinder", "#F4F1EA")));
    eye.Child(ObjectJson("Inner").Scale(0.42f, 1.2f, 0.42f).Add(Mesh("Cylinder", "#D62828")));
    eye.Child(ObjectJson("Dot").Scale(0.16f, 1.3f, 0.16f).Add(Mesh("Cylinder", "#F4F1EA")));
    ObjectJson target("target");
    // The block's root stands at WallCentreZ, so the difference of the two constants is the wall's
    // front in local terms, and the last 0.12 brings the disc out before it. The name "target" is
    // the one BlockPiece refers to.
    target.Pos(0, h / 2, T::WallFrontZ - T::WallCentreZ - 0.12f)
        .Add(Body(1.0f, T::FragmentDrag, T::FragmentAngularDrag, true))
        .Child(eye);
    return target;
}

ObjectJson GlassPane(const std::string& name, float y) {
    const glm::vec4 glass{0.62f, 0.86f, 1.0f, 0.42f};
    ObjectJson root(name);
    // Unlike the wall blocks, the pane hangs in the flight plane and is centred on its root, so y
    // is the middle of the glass and not its bottom.
    root.Pos(0, y, T::FlightZ)
        .Add({{"type", "Glass"}, {"FragBase", Ref("FragBase")}, {"WholeBase", Ref("WholeBase")}});
    ObjectJson whole("WholeBase");
    // A trigger: the flying bird smashes through the pane (its gentle shatter) instead of stopping
    // dead under it, which would leave it nothing to peck in a crumbling level.
    whole.Scale(kW, T::GlassThickness, T::GlassDepth)
        .Add(Mesh("Box", glass))
        .Add(Box(glm::vec3(1.0f), true))
        .Add({{"type", "GlassCube"}, {"glass", Ref("")}})
        .Child(ObjectJson("Rim")
                   .Pos(0, 0, -0.5f)
                   .Scale(1.0f, 1.15f, 0.04f)
                   .Add(Mesh("Box", glm::vec4(0.92f, 0.98f, 1.0f, 0.8f))));
    root.Child(whole);
    ObjectJson frag("FragBase");
    frag.Inactive();
    // Six shards side by side, each in the middle of its sixth of the width: for a width of 6 they
    // stand at -2.5 to 2.5 and are 0.94 wide. At 0.8 of the pane's thickness and depth they start
    // out inside the space the pane filled.
    for (int i = 0; i < 6; ++i) {
        float x = -kW / 2 + (static_cast<float>(i) + 0.5f) * kW / 6;
        frag.Child(Fragment(fmt::format("Shard{}", i), {x, 0, 0},
                            {kW / 6 - 0.06f, T::GlassThickness * 0.8f, T::GlassDepth * 0.8f},
                            Mesh("Box", glass)));
    }
    root.Child(frag);
    return root;
}

ObjectJson RodPiece() {
    ObjectJson root("Rod");
    Json nodes = Json::array();
    // These references must match the joint names and the count of the loop further down, which
    // makes J0 to J4.
    for (int i = 0; i < 5; ++i)
        nodes.push_back(Ref(fmt::format("J{}", i)));
    root.Pos(T::WallWidth / 2, 0, T::WallFrontZ - 0.3f)
        .Add({{"type", "FishingRod"}, {"_nodes", nodes}, {"target", Ref("Lure")}});
    root.Child(ObjectJson("Mount").Scale(0.45f, 0.45f, 0.45f).Add(Mesh("Box", "#3B2A1A")));
    // The joints are siblings, so each position is measured from the rod's root. They are 0.6
    // apart but scaled to 0.62 along their length, so neighbours overlap and leave no gap. The
    // thickness falls from 0.14 at J0 to 0.08 at J4.
    for (int i = 0; i < 5; ++i) {
        root.Child(
            ObjectJson(fmt::format("J{}", i))
                .Pos(0.6f * static_cast<float>(i), 0, 0)
                .Rot(0, 0, 90)
                .Scale(0.14f - 0.015f * static_cast<float>(i), 0.62f, 0.14f - 0.015f * static_cast<float>(i))
                .Add(Mesh("Cylinder", "#6B4423")));
    }
    // At x = 2.4 the lure hangs straight below the last joint, which is at 4 times 0.6.
    root.Child(
        ObjectJson("Lure").Pos(2.4f, -0.9f, 0).Scale(0.32f, 0.32f, 0.32f).Add(Mesh("Sphere", "#E23B3B")));
    return root;
}

// Puts a catalogue block together: behaviour, body where it needs one, intact model, then the
// hidden fragments. The root lies at the block's bottom in the wall's centre plane, and both
// models are lifted by h / 2 to match.
ObjectJson BlockPiece(const BlockSpec& spec) {
    const float h = static_cast<float>(spec.height);
    // Glass and rods have height 0 in the catalogue, so they must leave here before a model is
    // sized from h. Their root names are fixed and do not come from the spec.
    if (spec.look == Look::Glass) return GlassPane("Glass", 0);
    if (spec.look == Look::Rod) return RodPiece();
    ObjectJson root(spec.name);
    root.Pos(0, 0, T::WallCentreZ);
    Json behaviour = {{"type", BehaviourOf(spec.look)}};
    // A dead zone has no fragment group. This test and the one that adds FragBase below must
    // agree, or the behaviour refers to an object that is not in the file.
    if (spec.look != Look::DeadZone) {
        behaviour["FragBase"] = Ref("FragBase");
        behaviour["WholeBase"] = Ref("WholeBase");
    }
    if (spec.look == Look::Target) behaviour["Target"] = Ref("target");
    // Add takes its component by value, so each reference must be set before this call; a later
    // change to the local would not reach the object.
    root.Add(behaviour);
    // A block that slides or falls moves a body of its own.
    if (BlockIndex::Moves(spec.index))
        root.Add(Body(T::BlockMass, 0.0f, 0.05f, true, T::FallingBlockConstraints));
    // A crate gets its kinematic body whatever its index. That index must not be one
    // BlockIndex::Moves accepts, or the root would carry two bodies.
    if (spec.look == Look::Crate) root.Add(Body(T::BlockMass, 0.0f, 0.05f, true));
    root.Child(WholeBase(spec.look, h));
    // A crate breaks into 3 x 2 = 6 pieces, the other breakable blocks into 2 x 2 = 4.
    if (spec.look == Look::Crate) {
        root.Child(FragBase(h / 2, kW, h, kD, 3, 2, PaletteOf(spec.look).body));
    } else if (spec.look != Look::DeadZone) {
        root.Child(FragBase(h / 2, kW, h, kD, 2, 2, PaletteOf(spec.look).body));
    }
    if (spec.look == Look::Target) root.Child(Bullseye(h));
    return root;
}

// With a rate of 0 and one burst at time 0, all `count` particles come out together. It neither
// loops nor plays on awake, so something has to start it. Callers pass an end colour with alpha 0,
// which makes the particles fade out.
Json ParticleBurst(int count, const char* start, const glm::vec4& end, glm::vec2 speed, glm::vec2 life,
                   glm::vec2 size, float gravity = 0.0f, const char* shape = "Sphere") {
    return {{"type", "ParticleSystem"},
            {"duration", 1},
            {"looping", false},
            {"playOnAwake", false},
            {"startLifetime", {Round(life.x), Round(life.y)}},
            {"startSpeed", {Round(speed.x), Round(speed.y)}},
            {"startSize", {Round(size.x), Round(size.y)}},
            {"startColor", start},
            {"endColor", {Round(end.r), Round(end.g), Round(end.b), Round(end.a)}},
            {"endSize", 0.3},
            {"gravityModifier", Round(gravity)},
            {"rateOverTime", 0},
            {"bursts", {{{"time", 0}, {"count", count}}}},
            {"shape", shape},
            {"radius", 0.3},
            {"simulationSpace", "World"}};
}

Json CoinJson() {
    return CoinObject("Gold", {0, 0, T::FlightZ}).json();
}

ObjectJson Branch(const std::string& name, bool wide) {
    // The branch grows towards -x from its base at local x = `base`; placed on the right it is
    // turned about y.
    const float base = wide ? 1.0f : 0.0f;
    // The narrow branch runs from 0 to -1.6 (middle -0.8). The wide one starts at 1 and is 2.6
    // long, so it runs from 1 to -1.6 (middle -0.3). Both therefore reach equally far from the
    // root, and the wide one also extends behind it.
    const float length = wide ? 2.6f : 1.6f;
    const float mid = base - length / 2;
    ObjectJson root(name);
    root.Layer("Debris")
        .Add(Behaviour("branch"))
        .Add(Body(T::BranchMass, T::BranchDrag, 0.05f, true))
        .Add(Capsule(wide ? 0.15f : 0.1f, length, 0, {mid, 0, 0}));
    // The cylinder's length is turned from y to x so that it covers the capsule collider above,
    // whose direction 0 is the x axis. Its thickness is twice the capsule's radius in both sizes.
    // The leaves have no collider, so they are for show only.
    root.Child(ObjectJson("Stick")
                   .Pos(mid, 0, 0)
                   .Rot(0, 0, 90)
                   .Scale(wide ? 0.3f : 0.2f, length, wide ? 0.3f : 0.2f)
                   .Add(Mesh("Cylinder", "#6B4423")));
    if (wide) {
        root.Child(ObjectJson("Leaves1")
                       .Pos(-1.3f, 0.35f, 0)
                       .Scale(1.3f, 0.9f, 1.0f)
                       .Add(Mesh("Sphere", "#4E9A3A")));
        root.Child(
            ObjectJson("Leaves2").Pos(-0.5f, 0.5f, 0).Scale(0.9f, 0.6f, 0.8f).Add(Mesh("Sphere", "#5DB046")));
        root.Child(ObjectJson("Leaves3")
                       .Pos(-1.8f, 0.0f, 0.2f)
                       .Scale(0.8f, 0.6f, 0.7f)
                       .Add(Mesh("Sphere", "#3F8A32")));
    } else {
        root.Child(
            ObjectJson("Leaf").Pos(-1.45f, 0.22f, 0).Scale(0.7f, 0.45f, 0.6f).Add(Mesh("Sphere", "#5DB046")));
    }
    return root;
}

// Meshes only, without collider or body. The body is 0.9 high and centred at 0.45, so the chest
// stands on its origin. The lid is a lying cylinder centred on the body's top edge: the lower half
// sinks into the body and the upper half makes the rounded cover. The bands are 0.04 deeper than
// the body, so they stand out 0.02 at front and back.
ObjectJson Chest() {
    ObjectJson root("TreasureChest");
    root.Child(ObjectJson("Body").Pos(0, 0.45f, 0).Scale(1.6f, 0.9f, 1.1f).Add(Mesh("Box", "#8B4F24")));
    root.Child(ObjectJson("Lid")
                   .Pos(0, 0.9f, 0)
                   .Rot(0, 0, 90)
                   .Scale(0.62f, 1.6f, 1.1f)
                   .Add(Mesh("Cylinder", "#A35E2B")));
    root.Child(
        ObjectJson("Band1").Pos(-0.55f, 0.6f, 0).Scale(0.12f, 1.2f, 1.14f).Add(Mesh("Box", "#E5B53A")));
    root.Child(ObjectJson("Band2").Pos(0.55f, 0.6f, 0).Scale(0.12f, 1.2f, 1.14f).Add(Mesh("Box", "#E5B53A")));
    root.Child(
        ObjectJson("Lock").Pos(0, 0.82f, -0.58f).Scale(0.22f, 0.3f, 0.06f).Add(Mesh("Box", "#F2C230")));
    return root;
}

// A background: hills or peaks on the ground far behind, and clouds up the whole height of a tower.
ObjectJson Background(const std::string& name, bool peaks, uint64_t seed) {
    // The drawn values depend on the seed and on the order of the calls. Adding, removing or
    // moving one Range call changes everything drawn after it, and so the written file. Draws that
    // share a statement as arguments would also be risky, since C++ leaves their order open.
    engine::Random::Stream rng(seed);
    ObjectJson root(name);
    for (int i = 0; i < 7; ++i) {
        // The shapes are spaced 30 apart from -90 to 90. With a shift of at most 8 either way, two
        // neighbours stay at least 14 apart.
        float x = -90 + 30 * static_cast<float>(i) + rng.Range(-8.0f, 8.0f);
        float z = rng.Range(110.0f, 150.0f);
        if (peaks) {
            float h = rng.Range(50.0f, 90.0f);
            root.Child(ObjectJson(fmt::format("Peak{}", i))
                           .Pos(x, T::FloorTopY + h / 2, z)
                           .Scale(h * 0.9f, h, h * 0.9f)
                           .Add(Mesh("Cone", i % 2 ? "#7C8794" : "#6D7886", false)));
            // The cap is centred at 0.85 h and 0.3 h high, so it covers the top from 0.7 h up to
            // the tip. There the peak is 0.27 h wide and the cap 0.28 h, just enough to hide the
            // rock; the 0.5 in z brings it slightly nearer to the viewer.
            root.Child(ObjectJson(fmt::format("Snow{}", i))
                           .Pos(x, T::FloorTopY + h * 0.85f, z - 0.5f)
                           .Scale(h * 0.28f, h * 0.3f, h * 0.28f)
                           .Add(Mesh("Cone", "#F4F6F8", false)));
        } else {
            // The sphere is r high with its centre 0.25 r under the floor's top, so only a flat
            // dome shows: with r = 40 it rises 10 above the ground.
            float r = rng.Range(30.0f, 50.0f);
            root.Child(ObjectJson(fmt::format("Hill{}", i))
                           .Pos(x, T::FloorTopY - r * 0.25f, z * 0.7f)
                           .Scale(r * 2, r, r * 1.4f)
                           .Add(Mesh("Sphere", i % 2 ? "#5E9F45" : "#4F8E3C", false)));
        }
    }
    for (int i = 0; i < 24; ++i) {
        float x = rng.Range(-28.0f, 28.0f);
        // One cloud for each 12 units of height, from about 12 up to 12 + 12 * 23 = 288, each
        // shifted by up to 4.
        float y = 12.0f + 12.0f * static_cast<float>(i) + rng.Range(-4.0f, 4.0f);
        float z = rng.Range(45.0f, 70.0f);
        ObjectJson cloud(fmt::format("Cloud{}", i));
        cloud.Pos(x, y, z);
        // The size is drawn anew for each puff. A side puff sits 0.8 s out and is 1.4 s wide, so
        // its inner edge is only 0.1 s from the middle and always lies within the centre puff.
        for (int p = 0; p < 3; ++p) {
            float s = rng.Range(3.0f, 5.5f);
            cloud.Child(ObjectJson(fmt::format("Puff{}", p))
                            .Pos(static_cast<float>(p - 1) * s * 0.8f, rng.Range(-0.5f, 0.8f), 0)
                            .Scale(s * 1.4f, s, s)
                            .Add(Mesh("Sphere", "#FFFFFF", false)));
        }
        root.Child(cloud);
    }
    return root;
}

std::string Text(const Json& j) {
    return Pretty(j);
}

// ---- Animator controllers ----

Json SpinClip(const std::string& path, glm::vec3 from, glm::vec3 to, float seconds) {
    // The clip loops, so `from` and `to` must be the same pose, as 0 and 360 degrees are, or the
    // object jumps at each turn. The path must name a child of the object that carries the
    // Animator.
    return {{"loop", true},
            {"curves",
             {{{"path", path},
               {"property", "rotation"},
               {"keys",
                {{{"time", 0}, {"value", {from.x, from.y, from.z}}},
                 {{"time", seconds}, {"value", {to.x, to.y, to.z}}}}}}}}};
}

// A coin turns a little to and fro about the vertical, always showing its face.
Json WobbleClip() {
    // Keys at 0, 0.8 and 1.6 seconds; the first and last angles are equal, so the loop joins
    // without a jump. The curve sets the whole rotation, so it must repeat the 90 about x with
    // which CoinObject stands the disc up, or the coin would lie flat.
    Json keys = Json::array();
    const float angles[] = {-35, 35, -35};
    for (int i = 0; i < 3; ++i)
        keys.push_back({{"time", 0.8 * i}, {"value", {90, angles[i], 0}}});
    return {{"loop", true}, {"curves", {{{"path", ""}, {"property", "rotation"}, {"keys", keys}}}}};
}

// The "collected" state has no clip and no transition out of it, so the coin stops wobbling and
// stays that way after the trigger.
Json CoinController() {
    return {{"parameters", {{{"name", "collect"}, {"type", "trigger"}}}},
            {"layers",
             {{{"name", "Base"},
               {"default", "spin"},
               {"states", {{{"name", "spin"}, {"clip", WobbleClip()}}, {{"name", "collected"}}}},
               {"transitions",
                {{{"from", "spin"}, {"to", "collected"}, {"conditions", {{{"parameter", "collect"}}}}}}}}}}};
}

// Shows exactly one of the two children, with a single key at time 0 so the switch is immediate.
// "Lit" and "Dim" are the names CheckPointObject gives them, and its starting state, Lit inactive,
// equals ActiveClip(false).
Json ActiveClip(bool lit) {
    return {{"loop", false},
            {"curves",
             {{{"path", "Lit"}, {"property", "active"}, {"keys", {{{"time", 0}, {"value", lit}}}}},
              {{"path", "Dim"}, {"property", "active"}, {"keys", {{{"time", 0}, {"value", !lit}}}}}}}};
}

// Only idle leads to active and nothing leads back, so a checkpoint stays lit once triggered.
Json CheckPointController() {
    return {{"parameters", {{{"name", "activate"}, {"type", "trigger"}}}},
            {"layers",
             {{{"name", "Base"},
               {"default", "idle"},
               {"states",
                {{{"name", "idle"}, {"clip", ActiveClip(false)}},
                 {{"name", "active"}, {"clip", ActiveClip(true)}}}},
               {"transitions",
                {{{"from", "idle"}, {"to", "active"}, {"conditions", {{{"parameter", "activate"}}}}}}}}}}};
}

Json EndRingController() {
    // The pulse begins and ends at 3, the scale Scene gives the ring, so it joins the idle state
    // without a jump. In the same way the idle spin keeps the ring's tilt of 75 about x. The win
    // state goes back to idle by its exit time and needs no second trigger.
    Json pulse = {{"loop", false},
                  {"curves",
                   {{{"path", "Ring"},
                     {"property", "scale"},
                     {"keys",
                      {{{"time", 0}, {"value", {3, 3, 3}}},
                       {{"time", 0.25}, {"value", {4.2, 4.2, 4.2}}},
                       {{"time", 0.6}, {"value", {3, 3, 3}}}}}}}}};
    return {{"parameters", {{{"name", "win"}, {"type", "trigger"}}}},
            {"layers",
             {{{"name", "Base"},
               {"default", "idle"},
               {"states",
                {{{"name", "idle"}, {"clip", SpinClip("Ring", {75, 0, 0}, {75, 360, 0}, 6.0f)}},
                 {{"name", "win"}, {"clip", pulse}}}},
               {"transitions",
                {{{"from", "idle"}, {"to", "win"}, {"conditions", {{{"parameter", "win"}}}}},
                 {{"from", "win"}, {"to", "idle"}, {"exitTime", 1}}}}}}}};
}

// ---- The level scene ----

Json Scene(const std::vector<std::vector<std::string>>& endlessTiers) {
    Json blocks = Json::array();
    Json heights = Json::array();
    // Both lists are filled in one pass, so entry i of Blocks and entry i of BlockHeight belong to
    // the same block. Filling or filtering one alone would shift heights onto other blocks.
    for (const BlockSpec& spec : BlockCatalogue()) {
        blocks.push_back(BlockResource(spec));
        heights.push_back(spec.height);
    }
    Json tiers = Json::array();
    for (const auto& tier : endlessTiers)
        tiers.push_back({{"Prefab", tier}});

    Json objects = Json::array();
    // The references are names of objects pushed further down, so each of those must keep its
    // name. Empty lists are written as Json::array() because a bare {} would not give an array.
    objects.push_back(ObjectJson("Main")
                          .Add({{"type", "GameData"},
                                {"BallSkins", Json::array()},
                                {"LevelRoot", Ref("LevelRoot")},
                                {"CameraRoot", Ref("CameraRoot")},
                                {"GoldPrefab", "Prefabs/Level/Gold"},
                                {"ScoreRingPrefab", "Prefabs/Level/ScoreRing"},
                                {"Blocks", blocks},
                                {"BlockHeight", heights},
                                {"EndRingRoot", Ref("EndRingRoot")},
                                {"EndPlatRoot", Ref("EndPlatRoot")},
                                {"HitOnPSRoot", Ref("HitOnPSRoot")},
                                {"HitFailPSRoot", Ref("HitFailPSRoot")},
                                {"TreasureChestPrefab", "Prefabs/Level/TreasureChest"},
                                {"LeftLeg", Ref("LeftLeg")},
                                {"RightLeg", Ref("RightLeg")},
                                {"BranchList", {"Prefabs/Level/Branch", "Prefabs/Level/Twig"}},
                                {"SkinPath", Json::array()},
                                {"BGPrefabs", {"Prefabs/Level/BG/Meadow", "Prefabs/Level/BG/Peaks"}},
                                {"BGRoot", Ref("BGRoot")}})
                          .Add({{"type", "LevelMaker"}, {"StartY", 0}, {"InfinitPrefabs", tiers}})
                          .Add(Behaviour("CommonData"))
                          .json());
    objects.push_back(ObjectJson("Sun")
                          .Rot(45, 25, 0)
                          .Add({{"type", "Light"},
                                {"color", "#FFF4E6"},
                                {"intensity", 0.85},
                                {"ambientSky", "#8A94A6"},
                                {"ambientGround", "#4A433D"}})
                          .json());
    // The camera at a level's start, which sets where it follows the bird from: 4.5 above the bird,
    // looking 10 degrees down. The chest swing at the finish keeps the end platform where the frozen
    // camera sees it and zooms in twice, so the chest must already stand near the middle of the view
    // when the bird enters the end point: from this pose it does (the camera rises 3 at the win and
    // is 0.75 to 4.5 below its follow height by then, the faster the bird came), and the bird flies a
    // little below the middle of the screen. The main scene's camera is the same.
    objects.push_back(ObjectJson("CameraRoot")
                          .Pos(0, T::BallStart.y + 4.5f, -20)
                          .Rot(10, 0, 0)
                          .Add({{"type", "Camera"},
                                {"fieldOfView", 60},
                                {"nearClipPlane", 0.3},
                                {"farClipPlane", 600},
                                {"clearFlags", "Sky"},
                                {"skyTop", "#4A86D8"},
                                {"skyHorizon", "#CFE6F7"},
                                {"skyBottom", "#A9C7A0"}})
                          .json());
    // LevelRoot and BGRoot are bare objects with nothing but a name; they are here because
    // GameData refers to them.
    objects.push_back(ObjectJson("LevelRoot").json());
    objects.push_back(ObjectJson("BGRoot").json());

    // References inside the scene are written from the scene's top, so the ring names its own
    // child as "EndRingRoot/Confetti", while the prefab builders write paths from their own root.
    // The ring and the end platform start at the same height, 4.
    ObjectJson ring("EndRingRoot");
    ring.Pos(0, 4, T::FlightZ)
        .Layer("Pickup")
        .Add(Body(1.0f, 0.0f, 0.05f, true))
        .Add(Box({T::EndPointWidth, T::EndPointHeight, T::EndPointDepth}, true))
        .Add({{"type", "EndPoint"}, {"EndPS", Ref("EndRingRoot/Confetti")}, {"EndAnim", Ref("EndRingRoot")}})
        .Add({{"type", "Animator"}, {"controller", "Prefabs/Level/Anim/EndRing"}})
        .Child(ObjectJson("Ring").Rot(75, 0, 0).Scale(3, 3, 3).Add(Unlit("Torus", "#FF9A1F")))
        .Child(ObjectJson("Confetti")
                   .Add(ParticleBurst(80, "#FFE14D", {1, 0.3f, 0.8f, 0}, {6, 12}, {0.8f, 1.6f}, {0.2f, 0.4f},
                                      0.6f)));
    objects.push_back(ring.json());

    // The plate is 0.3 thick and centred at -0.15, so its top is level with the platform's origin
    // and the pole, 3 high and centred at 1.5, stands right on it. The plate's box collider is
    // 0.85 of the disc's width, 5.1 of 6, since a full square would stick out much further at the
    // corners.
    ObjectJson plat("EndPlatRoot");
    plat.Pos(0, 4, T::WallCentreZ)
        .Add(Body(1.0f, 0.0f, 0.05f, true))
        .Child(ObjectJson("Plate")
                   .Pos(0, -0.15f, 0)
                   .Scale(6, 0.3f, 6)
                   .Add(Mesh("Cylinder", "#7A5532"))
                   .Add(Box({0.85f, 1, 0.85f})))
        .Child(
            ObjectJson("Pole").Pos(2.2f, 1.5f, 1.8f).Scale(0.12f, 3, 0.12f).Add(Mesh("Cylinder", "#3B2A1A")))
        .Child(ObjectJson("Banner")
                   .Pos(2.75f, 2.6f, 1.8f)
                   .Scale(1.0f, 0.65f, 0.05f)
                   .Add(Mesh("Box", "#E23B3B")));
    objects.push_back(plat.json());

    for (const char* name : {"LeftLeg", "RightLeg"}) {
        // The side is read from the first letter of the name, so a renamed leg could silently end
        // up on the right.
        float x = name[0] == 'L' ? -3.3f : 3.3f;
        objects.push_back(ObjectJson(name)
                              .Pos(x, 0, T::WallCentreZ)
                              .Scale(0.5f, 4, 0.5f)
                              .Add(Mesh("Cylinder", "#5A3A1E"))
                              .json());
    }
    // The box is centred half its thickness below FloorTopY, so its upper face lies exactly there,
    // at the height from which the hills and peaks are also placed.
    objects.push_back(ObjectJson("Floor")
                          .Pos(0, T::FloorTopY - T::FloorThickness / 2, 20)
                          .Scale(300, T::FloorThickness, 300)
                          .Layer("Floor")
                          .Add(Mesh("Box", "#6FAF4A"))
                          .Add(Box())
                          .Add(Behaviour("floor"))
                          .json());
    // The two hit bursts differ in more than colour: this one has a gravity of 1.0 and falls twice
    // as strongly as the fail burst with 0.5, which is also faster and shorter-lived.
    objects.push_back(ObjectJson("HitOnPSRoot")
                          .Add(ParticleBurst(16, "#C08A4E", {0.5f, 0.3f, 0.1f, 0}, {2, 5}, {0.3f, 0.6f},
                                             {0.1f, 0.25f}, 1.0f))
                          .json());
    objects.push_back(ObjectJson("HitFailPSRoot")
                          .Add(ParticleBurst(16, "#E6E6E6", {0.5f, 0.5f, 0.5f, 0}, {3, 6}, {0.2f, 0.4f},
                                             {0.08f, 0.2f}, 0.5f))
                          .json());

    Json scene;
    // Gives each layer number its name. A layer name used by a builder in this program, such as
    // "Debris" or "Pickup", needs its entry here. The numbers are quoted because JSON keys are
    // strings.
    scene["layers"] = {{"8", "Wood"},   {"9", "Stone"},  {"10", "DeadZone"}, {"11", "PowerZone"},
                       {"12", "Crate"}, {"13", "Floor"}, {"14", "Pickup"},   {"15", "Debris"}};
    scene["objects"] = objects;
    return scene;
}

}  // namespace

// ---- Shared builders -----------------------------------------------------------------------------

const std::vector<BlockSpec>& BlockCatalogue() {
    // Built once, on the first call. Scene writes its lists by position and not by the index
    // field, so a record's place should match its index; put a new block at the end. Height 0
    // marks the pieces that BlockPiece builds without a wall model.
    static const std::vector<BlockSpec> catalogue = {
        {BlockIndex::Unit, "B00_WoodUnit", 1, Look::Wood},
        {1, "B01_Wood", 4, Look::Wood},
        {2, "B02_Stone", 3, Look::Stone},
        {3, "B03_Crate", 2, Look::Crate},
        {BlockIndex::Glass, "B04_Glass", 0, Look::Glass},
        {5, "B05_DeadZone", 2, Look::DeadZone},
        {BlockIndex::Target, "B06_Target", 3, Look::Target},
        {7, "B07_Ice", 2, Look::Ice},
        {8, "B08_Rod", 0, Look::Rod},
        {9, "B09_LightWood", 2, Look::LightWood},
        {10, "B10_Bricks", 2, Look::Bricks},
        {BlockIndex::LooseWood, "B11_LooseWood", 2, Look::LooseWood},
        {BlockIndex::LooseStone, "B12_LooseStone", 2, Look::LooseStone},
    };
    return catalogue;
}

// Returns the path without an extension, as the scene lists it; Write adds ".json" for the file
// itself.
std::string BlockResource(const BlockSpec& spec) {
    return std::string("Prefabs/Level/Blocks/") + spec.name;
}

// Model and collider only, with no behaviour and no fragments, so nothing here lets the block
// break. The y given is the block's bottom.
ObjectJson PlainBlock(const std::string& name, Look look, float y, float height, float width) {
    ObjectJson root(name);
    root.Pos(0, y, T::WallCentreZ).Child(WholeBase(look, height, width));
    return root;
}

ObjectJson CoinObject(const std::string& name, const glm::vec3& at) {
    // A flat gold disc standing in the flight plane; the trigger's radius is scaled by the largest axis.
    const float across = 2 * T::CoinRadius;
    ObjectJson coin(name);
    // The trigger radius of 0.5 is multiplied by `across`, which gives CoinRadius again: for a
    // CoinRadius of 0.4, across is 0.8 and 0.5 * 0.8 = 0.4. This holds as long as across is larger
    // than the 0.12 thickness.
    coin.Pos(at)
        .Rot(90, 0, 0)
        .Scale(across, 0.12f, across)
        .Layer("Pickup")
        .Add(Mesh("Cylinder", "#F2C230", false))
        .Add(ParticleBurst(14, "#FFE27A", {1, 0.8f, 0.2f, 0}, {2, 4}, {0.35f, 0.6f}, {0.15f, 0.3f}))
        .Add({{"type", "Animator"}, {"controller", "Prefabs/Level/Anim/Coin"}})
        .Add(Sphere(0.5f, true))
        .Add(Behaviour("CoinControll"));
    return coin;
}

ObjectJson GlassObject(const std::string& name, float y) {
    return GlassPane(name, y);
}

// The catalogue's crate with a free name, bottom height and size, so a change to the crate in
// BlockPiece has to be made here too. Its references start at its own root; inside a larger
// template it has to be added with Nest, which puts the name in front of them.
ObjectJson CrateObject(const std::string& name, float y, float height) {
    ObjectJson root(name);
    root.Pos(0, y, T::WallCentreZ)
        .Add({{"type", "Crate"}, {"FragBase", Ref("FragBase")}, {"WholeBase", Ref("WholeBase")}})
        .Add(Body(T::BlockMass, 0.0f, 0.05f, true))
        .Child(WholeBase(Look::Crate, height))
        .Child(FragBase(height / 2, kW, height, kD, 3, 2, PaletteOf(Look::Crate).body));
    return root;
}

// The trigger box sits on the unscaled root, so its size is in world units and does not follow the
// scale of the drawn ring. Its depth is the same constant as its width.
ObjectJson RingObject(const std::string& name, const glm::vec3& at) {
    ObjectJson ring(name);
    ring.Pos(at)
        .Layer("Pickup")
        .Add({{"type", "ScoreRingControll"}, {"scoreRingMesh", Ref("Ring")}, {"scoreRingPS", Ref("")}})
        .Add(ParticleBurst(18, "#9BE8FF", {0.2f, 0.7f, 1, 0}, {2, 5}, {0.3f, 0.5f}, {0.12f, 0.25f}))
        .Add(Box({T::RingTriggerWidth, T::RingTriggerHeight, T::RingTriggerWidth}, true))
        .Child(ObjectJson("Ring").Rot(65, 0, 0).Scale(1.6f, 1.6f, 1.6f).Add(Unlit("Torus", "#34C6E8")));
    return ring;
}

// The root is not scaled, so the collider repeats the size of the two plates by hand, and all
// three must change together. The collider starts disabled, so the bird can pass from below until
// something enables it.
ObjectJson CheckPointObject(const std::string& name, float y) {
    ObjectJson cp(name);
    cp.Pos(0, y, T::FlightZ)
        .Add({{"type", "CheckPoint"}, {"box", Ref("")}})
        .Add(Behaviour("CheckPointPlat"))
        .Add({{"type", "Animator"}, {"controller", "Prefabs/Level/Anim/CheckPoint"}})
        .Add({{"type", "BoxCollider"}, {"size", {Round(T::WallWidth), 0.3, 2}}, {"enabled", false}})
        .Child(ObjectJson("Dim").Scale(T::WallWidth, 0.3f, 2).Add(Mesh("Box", "#6E7A80")))
        .Child(ObjectJson("Lit").Inactive().Scale(T::WallWidth, 0.3f, 2).Add(Unlit("Box", "#5CFF7A")));
    return cp;
}

// ---- The files -----------------------------------------------------------------------------------

std::map<std::string, std::string> PieceWriter::Write(
    const std::vector<std::vector<std::string>>& endlessTiers) {
    // The map sorts by path, so the order of the lines below does not affect the result, but a
    // path used twice would silently replace the earlier text.
    std::map<std::string, std::string> files;
    for (const BlockSpec& spec : BlockCatalogue())
        files[BlockResource(spec) + ".json"] = Text(BlockPiece(spec).json());
    files["Prefabs/Level/Gold.json"] = Text(CoinJson());
    files["Prefabs/Level/ScoreRing.json"] = Text(RingObject("ScoreRing", {0, 0, T::FlightZ}).json());
    files["Prefabs/Level/Branch.json"] = Text(Branch("Branch", true).json());
    files["Prefabs/Level/Twig.json"] = Text(Branch("Twig", false).json());
    files["Prefabs/Level/TreasureChest.json"] = Text(Chest().json());
    // The fixed seeds 11 and 12 make each background come out the same on every run.
    files["Prefabs/Level/BG/Meadow.json"] = Text(Background("Meadow", false, 11).json());
    files["Prefabs/Level/BG/Peaks.json"] = Text(Background("Peaks", true, 12).json());
    // The Animator components name these controllers by the same paths without the ".controller"
    // ending, so a moved file must be changed there too.
    files["Prefabs/Level/Anim/Coin.controller"] = Text(CoinController());
    files["Prefabs/Level/Anim/CheckPoint.controller"] = Text(CheckPointController());
    files["Prefabs/Level/Anim/EndRing.controller"] = Text(EndRingController());
    files["Scenes/LevelTest.json"] = Text(Scene(endlessTiers));
    return files;
}

}  // namespace peckish::levels
