/*
 * Bursts a crate in a single call: the fragments appear, get a push and a random spin, and move
 * out from under the crate before the crate's parent is deactivated. Awake must have run first for
 * the body to be made kinematic at the end.
 */
#include "game/level/Crate.h"

#include "engine/io/Random.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"
#include "game/core/GameData.h"
#include "game/services/ImpactPunch.h"

namespace peckish {

ENGINE_COMPONENT(Crate);

void Crate::Awake() {
    rigidbody = GetComponent<engine::Rigidbody>();
}

void Crate::OnBeakHit() {
    ImpactPunch::Crate(*world());
    engine::GameObject* frag = FragBase.get();
    engine::GameObject* whole = WholeBase.get();
    if (frag) frag->SetActive(true);
    if (whole) whole->SetActive(false);
    // The push starts at the intact model's position, or at the crate's own when there is no
    // model.
    const glm::vec3 centre = whole ? whole->transform()->position() : transform()->position();
    if (frag) {
        for (engine::Transform* piece : frag->transform()->children()) {
            auto* body = piece->gameObject()->GetComponent<engine::Rigidbody>();
            if (!body) continue;
            body->AddExplosionForce(10.0f, centre, 10.0f, 0.0f);
            const float a = engine::Random::Range(0.0f, 1.8f);
            const float b = engine::Random::Range(0.0f, 1.8f);
            const float c = engine::Random::Range(0.0f, 1.8f);
            body->SetAngularVelocity({a, b, c});
        }
        GameData* data = GameData::Instance();
        engine::GameObject* levelRoot = data ? data->LevelRoot.get() : nullptr;
        // This must come before the deactivation below, which would hide fragments still hanging
        // under the same parent. Without a level root they get no parent.
        frag->transform()->SetParent(levelRoot ? levelRoot->transform() : nullptr, true);
    }
    if (whole && whole->transform()->parent()) whole->transform()->parent()->gameObject()->SetActive(false);
    if (engine::Rigidbody* body = rigidbody.get()) body->SetIsKinematic(true);
}

engine::Routine Crate::SelfDestruction() {
    co_await engine::WaitForSeconds{1.0f};
    if (engine::GameObject* frag = FragBase.get()) world()->Destroy(frag);
}

}  // namespace peckish
