/*
 * Bends a chain of joints towards a target. Initialized has to run first: it sets up each joint's
 * rest position and weight, which Slide uses to spread the displacement, while Shake leaves the
 * joints to their own spring-back. Update picks between them by key presses and the testShake
 * flag.
 */
#include "game/level/FishingRod.h"

#include "engine/io/Input.h"
#include "engine/scene/Reflect.h"

namespace peckish {

ENGINE_COMPONENT(FishingRod);

float FishingRod::GetWidth(float x, float l) {
    // Written as a negated comparison so that a NaN length also yields 0.
    if (!(l > 1e-6f)) return 0.0f;
    // For l = 2 and x = 1 this is 1 * 5 / 16 = 0.3125; at x = 2 it is 4 * 4 / 16 = 1.
    return x * x * (3 * l - x) / (2 * l * l * l);
}

void FishingRod::Initialized() {
    _scrNodes.clear();
    const size_t n = _nodes.size();
    if (n == 0) return;
    engine::Transform* first = _nodes.front().get();
    engine::Transform* last = _nodes.back().get();
    _startPos = first ? first->localPosition() : glm::vec3(0.0f);
    _endPos = last ? last->localPosition() : glm::vec3(0.0f);
    const float l = glm::length(_endPos - _startPos);
    for (size_t i = 0; i < n; ++i) {
        // The weights take the joints as evenly spaced: with 5 joints over a length of 8, index 2
        // counts as x = 4 wherever it really sits.
        auto node = std::make_shared<Node>();
        // A single joint has no length to spread a bend over.
        node->Width = n > 1 ? GetWidth(l / static_cast<float>(n - 1) * static_cast<float>(i), l) : 0.0f;
        node->Init(_nodes[i].get());
        _scrNodes.push_back(std::move(node));
    }
}

void FishingRod::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::A)) {
        testShake = true;
        testIsSlide = true;
    }
    engine::GameObject* t = target.get();
    // B wins over A in the same frame, since it clears the shake A has just asked for.
    if (engine::Input::GetKeyDown(engine::KeyCode::B)) {
        testShake = false;
        testIsSlide = false;
        if (t) Slide(t->transform()->localPosition());
    } else if (!testShake && t) {
        Slide(t->transform()->localPosition());
    }
    if (testIsSlide) {
        testIsSlide = false;
        Shake();
    }
}

void FishingRod::Slide(const glm::vec3& targetPos) {
    const size_t n = _scrNodes.size();
    if (n == 0) return;
    const glm::vec3 d = targetPos - _scrNodes.back()->OriginalPos();
    for (size_t i = 0; i < n; ++i) {
        Node& node = *_scrNodes[i];
        node.mLocalPostion(node.OriginalPos() +
                           d * (static_cast<float>(i) / static_cast<float>(n)) * node.Width);
    }
}

void FishingRod::Shake() {
    for (const std::shared_ptr<Node>& node : _scrNodes)
        node->Shake();
    // The joint at index 3 runs a second spring-back; shorter rods have no such joint.
    if (_scrNodes.size() >= 4) _scrNodes[3]->Shake();
}

}  // namespace peckish
