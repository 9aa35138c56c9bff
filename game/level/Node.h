#pragma once
// One joint of a spring rod (FishingRod): its rest position, its bend weight, and the decaying
// elastic spring-back to rest that a shake starts on the shared routine host.

#include <glm/glm.hpp>
#include <memory>

#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"

namespace peckish {

class Node : public std::enable_shared_from_this<Node> {
public:
    engine::Ref<engine::Transform> _gameObject;
    float Width = 0;                     // bend weight: 0 at the base, 1 at the tip
    glm::vec3 _originalPos{0.0f};        // rest local position, taken at Init
    glm::vec3 _localPostion{0.0f};       // the local position last given to the joint
    float _shakeTime = 1;                // seconds of the spring-back
    float _shakeDelta = 0.03f;           // advance of the wobble parameter per frame
    float _interpolationFaction = 0.1f;  // period of the wobble

    // Takes the joint and its current local position as the rest position.
    void Init(engine::Transform* obj);
    // Stores the position and puts the joint there.
    void mLocalPostion(const glm::vec3& position);
    const glm::vec3& OriginalPos() const { return _originalPos; }

    // Starts BackToOrigin on the routine host.
    void Shake();
    // From where the joint is to its rest position with an elastic overshoot, over _shakeTime;
    // ends early when the joint is destroyed.
    engine::Routine BackToOrigin();
    // 2^(-10x) sin((x - 0.025) 2 pi / period) + 1: an elastic ease-out from 0 that settles on 1.
    float GetInterpolation(float x) const;
    // tar * input + from * (1 - input), not clamped.
    static glm::vec3 Lerp(const glm::vec3& from, const glm::vec3& tar, float input);
};

}  // namespace peckish
