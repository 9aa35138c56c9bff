#pragma once
// A bendable rod: a chain of joints whose tip follows a target, the bend spread along the rod like
// a cantilever beam loaded at its tip. Key A (where there is a keyboard) stops the following and
// lets every joint spring back to rest with a decaying wobble; key B resumes the following.
//
// Template: `_nodes` lists the joints from base to tip (four or more for the full shake), siblings
// under the rod; `target` is the object whose local position the tip follows.

#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "game/level/Node.h"

namespace peckish {

class FishingRod : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> _nodes;
    engine::Ref<engine::GameObject> target;
    glm::vec3 _startPos{0.0f};  // local position of the first joint at start-up
    glm::vec3 _endPos{0.0f};    // local position of the last joint at start-up
    std::vector<std::shared_ptr<Node>> _scrNodes;
    bool testShake = false;    // following suspended
    bool testIsSlide = false;  // a shake is asked for this frame

    template <class V>
    void Fields(V& v) {
        v("_nodes", _nodes);
        v("target", target);
    }

    void Start() override { Initialized(); }
    void Update() override;

    // One Node per joint, weighted by GetWidth along the straight line from the first to the last.
    void Initialized();
    // Every joint i of n moves from rest by (targetPos - tip's rest) x (i / n) x its weight.
    void Slide(const glm::vec3& targetPos);
    // Every joint springs back; the joint at index 3 twice over.
    void Shake();
    // x^2 (3l - x) / (2 l^3): a cantilever's deflection at x, 1 at the tip; 0 for a rod of no length.
    static float GetWidth(float x, float l);
};

}  // namespace peckish
