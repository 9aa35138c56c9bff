#pragma once
// A skin's bird as a handful of the engine's mesh primitives: the parts that go under the player's
// "Model" node (body frame: the body's centre at the origin, radius 0.62, +y up, +z towards the wall,
// so the camera behind the bird sees its back, wings, tail and crest) and under its "BeakModel" node
// (the beak along +z, its tip at z = 2 where the wall is).
//
// The body is drawn a little larger than the player's collider (radius 0.5), so that at a phone's size
// the bird reads from the game camera. Its outer parts get a dark outline, as the shop icons have: a
// copy of the part a little larger all round, turned inside out (mirrored), so that only the rim of
// it beyond the part shows.

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/birds/BirdLook.h"

namespace peckish::birds {

struct ModelPart {
    std::string name;
    std::string mesh;   // a primitive: "Sphere", "Cone", "Cylinder", "Box"
    std::string color;  // "#RRGGBB"
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees, applied z, then x, then y
    glm::vec3 scale{1.0f};
    bool lit = true;        // glowing parts (fire, a comet) are drawn unlit
    bool outlined = false;  // gets an outline part of its own
    bool shadow = true;     // casts a shadow (outlines do not)
    bool coarse = false;    // drawn with the engine's coarser primitive (small parts and outlines)
};

class BirdModel {
public:
    std::vector<ModelPart> body;  // children of "Model"
    std::vector<ModelPart> beak;  // children of "BeakModel"

    static BirdModel Build(const BirdLook& look);

    // Euler degrees (z, then x, then y) of the rotation that takes the local y axis to `y` and the
    // local z axis as close to `z` as it can be while square to it.
    static glm::vec3 EulerFor(glm::vec3 y, glm::vec3 z);

    // A part as a template object with its mesh renderer; `layer` is left out when empty.
    static nlohmann::ordered_json PartJson(const ModelPart& part, const nlohmann::json& layer);
};

}  // namespace peckish::birds
