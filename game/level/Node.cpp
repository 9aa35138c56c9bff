/*
 * Springs a bent rod joint back to rest. Init must come first to record the rest position, and
 * mLocalPostion sets the bent one. Shake then hands BackToOrigin to the routine host, which blends
 * between the two frame by frame.
 */
#include "game/level/Node.h"

#include <cmath>
#include <numbers>

#include "engine/io/Time.h"
#include "game/services/CoroutineManager.h"

namespace peckish {

void Node::Init(engine::Transform* obj) {
    _gameObject = obj;
    if (obj) _originalPos = obj->localPosition();
}

void Node::mLocalPostion(const glm::vec3& position) {
    _localPostion = position;
    if (engine::Transform* t = _gameObject.get()) t->SetLocalPosition(position);
}

void Node::Shake() {
    if (CoroutineManager* host = CoroutineManager::Instance()) host->AddCoroutine(BackToOrigin());
}

engine::Routine Node::BackToOrigin() {
    // The routine outlives a rod that is destroyed meanwhile: it keeps its node and stops once the
    // joint is gone.
    std::shared_ptr<Node> keep = weak_from_this().lock();
    float t = 0;
    float s = 0;
    const glm::vec3 p = _localPostion;
    while (t < _shakeTime) {
        if (!_gameObject) co_return;
        t += engine::Time::deltaTime();
        mLocalPostion(Lerp(p, OriginalPos(), GetInterpolation(s)));
        // s counts frames while t counts seconds, so the frame rate decides how far the wobble
        // gets.
        s += _shakeDelta;
        co_await engine::WaitForEndOfFrame{};
    }
    if (!_gameObject) co_return;
    // Lands exactly on rest, whatever small offset the curve still has.
    mLocalPostion(OriginalPos());
}

// With the default period 0.1, x = 0 gives sin(-pi/2) + 1 = 0, and x = 0.03 gives about 1.25, a
// quarter past rest.
float Node::GetInterpolation(float x) const {
    return std::pow(2.0f, -10.0f * x) *
               std::sin((x - 0.025f) * 2.0f * std::numbers::pi_v<float> / _interpolationFaction) +
           1.0f;
}

glm::vec3 Node::Lerp(const glm::vec3& from, const glm::vec3& tar, float input) {
    return tar * input + from * (1.0f - input);
}

}  // namespace peckish
