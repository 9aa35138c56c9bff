#pragma once
// The physics numbers of the level and the bird, written down once. The level-piece templates are
// written from this table by the level tool (tools/levels), the level validator checks the
// templates against it, LevelMaker applies the world settings when it starts, and the player
// template takes the bird's values from it. Each value says why it is what it is.
//
// Geometry (world units; y up, +z into the wall): the wall of blocks is centred on x = 0 and
// z = WallCentreZ, its front face at z = WallFrontZ; the bird flies in the plane z = FlightZ in front
// of it, so every collectible, glass pane and the end ring hang in that plane; the ground's top is at
// y = FloorTopY. A block template's origin is at its bottom face.

#include <glm/glm.hpp>

namespace engine {
class World;
}

namespace peckish {

struct LaunchApex {
    float speed;    // upward velocity change of the launch, units per second
    float height;   // rise above the launch point, units
    float seconds;  // time from the launch to the top
};

class PhysicsTuning {
public:
    // ---- World ----------------------------------------------------------------------------------
    // Three times the earth's 9.81: with the bird's drag below, a full drag (100 units a second)
    // rises 42 units, about a dozen wood blocks, in a little over a second; at 9.81 and no drag it
    // would rise 500, past the top of any tower.
    static constexpr float GravityY = -30.0f;

    // ---- The bird (the player's body, made by the player template) ------------------------------
    // Diameter 1: the ball fills the room between the flight plane and the wall face but for the
    // beak's one unit.
    static constexpr float BallRadius = 0.5f;
    // Launches are velocity changes, so mass only weighs the bird against what it pushes: lighter
    // than any block, heavier than a fragment.
    static constexpr float BallMass = 1.0f;
    // Flattens strong launches (a power launch of 250 rises about 130, not 1000) and caps the fall at
    // 20 units a second, so a bird that glances off stone drifts down slowly enough to peck again.
    static constexpr float BallDrag = 1.5f;
    // The skin's spin is the controller's own; the body itself should not keep turning.
    static constexpr float BallAngularDrag = 5.0f;
    // Never asleep: a bird resting on a checkpoint platform must go on reporting its contact.
    static constexpr float BallSleepThreshold = 0.0f;
    // Continuous collision: the engine sweeps small fast bodies over each step (see Rigidbody.h), so
    // the bird at 250 units a second (5 units a step) neither passes a glass pane nor misses a coin.

    // ---- Blocks ---------------------------------------------------------------------------------
    static constexpr float WallWidth = 5.0f;  // the tower's width at show type 0 (0.3 of it when narrow)
    static constexpr float WallDepth = 5.0f;  // deep enough for the end platform to stand on top
    static constexpr float WallCentreZ = 4.0f;
    static constexpr float WallFrontZ = WallCentreZ - WallDepth / 2;  // 1.5
    static constexpr float FlightZ =
        0.0f;  // the bird's plane: its start depth, so the final glide runs 0 to 6
    // A falling block (type 1 levels) is five birds heavy: a bird landing on it does not stop it.
    static constexpr float BlockMass = 5.0f;
    // A falling block drops straight onto the block below: no turning and no sideways drift.
    static constexpr int FallingBlockConstraints = 2 | 8 | 112;  // freeze position x and z, all rotation
    // Fragments of crates, glass and crumbling blocks: light enough for the small crumbling push
    // (a velocity change of 1) to show, damped so that they settle instead of flying off screen.
    static constexpr float FragmentMass = 0.3f;
    static constexpr float FragmentDrag = 0.5f;
    static constexpr float FragmentAngularDrag = 0.5f;
    // A branch falls turning (an angular velocity of 20); some drag keeps it on screen while it does.
    static constexpr float BranchMass = 0.5f;
    static constexpr float BranchDrag = 0.2f;
    // A glass pane is a trigger plate across the flight plane: the bird smashes through it (a pane
    // that stopped it would strand it in a crumbling level); the sweep catches it even at 250.
    static constexpr float GlassThickness = 0.2f;
    static constexpr float GlassDepth = 2.0f;  // z from FlightZ - 1 to FlightZ + 1, clear of the wall

    // ---- Trigger volumes (on layer "Pickup", off the layers a peck's ray cast considers) ---------
    static constexpr float CoinRadius = 0.6f;  // the coin is drawn 1.2 across
    // A score ring lies flat in the flight plane; its trigger is a slab the bird flies up through.
    static constexpr float RingTriggerWidth = 2.0f;
    static constexpr float RingTriggerHeight = 0.4f;
    // The end point rides the end ring, which follows the bird's x: wide enough for any x of the
    // tower, shallow enough in z to stay clear of the wall's front face.
    static constexpr float EndPointWidth = 3.0f;
    static constexpr float EndPointHeight = 1.0f;
    static constexpr float EndPointDepth = 2.0f;

    // ---- Ground ---------------------------------------------------------------------------------
    static constexpr float FloorTopY = -2.0f;  // where the legs (height H + 4 about H / 2 - 2) stand
    static constexpr float FloorThickness = 1.0f;

    // ---- Start ----------------------------------------------------------------------------------
    // The bird's body at level start: the start ray runs from here along +z and must meet wood.
    static constexpr glm::vec3 BallStart{0.0f, 4.0f, FlightZ};

    // ---- Rules of thumb the content is held to ---------------------------------------------------
    // A crumbling block goes once the ball is more than 4 above its origin; no crumbling block is
    // taller, so the block the bird hangs in never crumbles under it.
    static constexpr float CrumbleDistance = 4.0f;
    // The most of the tower without wood (gaps, stone, dead zones, crates, ice) between two wood
    // blocks: well inside one full launch, which rises LaunchApexes[2].height.
    static constexpr float MaxClimbWithoutWood = 24.0f;

    // The rise of a launch from rest, measured with the values above (the physics tests check it).
    static constexpr LaunchApex LaunchApexes[] = {
        {11.0f, 1.4f, 0.28f},
        {50.0f, 16.2f, 0.82f},
        {100.0f, 42.0f, 1.18f},
        {250.0f, 130.8f, 1.74f},
    };
    // The rise of the strongest drag (GameData's default MaxForce).
    static constexpr float FullLaunchHeight = LaunchApexes[2].height;

    // Sets the world's gravity and keeps fragments ("Debris") out of collectibles ("Pickup"), so a
    // crumbling block's pieces never collect a coin for the player.
    static void Apply(engine::World& world);
};

}  // namespace peckish
