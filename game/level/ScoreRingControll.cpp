/*
 * Slides a ring from side to side until something touches it, then hides it and destroys it after
 * a short delay.
 */
#include "game/level/ScoreRingControll.h"

#include "engine/anim/Tweens.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace peckish {

ENGINE_COMPONENT(ScoreRingControll);

void ScoreRingControll::OnTriggerEnter(engine::Collider*) {
    if (!isCollectable) return;
    if (engine::ParticleSystem* ps = scoreRingPS.get()) ps->Play();
    if (engine::MeshRenderer* mesh = scoreRingMesh.get()) mesh->SetVisible(false);
    StartCoroutine(SelfDestruction(0.1f));
    // Cleared at once, so a second contact during the 0.1 second wait does not replay the effect
    // or start another destruction.
    isCollectable = false;
    // The slide loops without end, so it is stopped here before its transform is destroyed.
    moveTween.Kill();
}

void ScoreRingControll::StartMove(float delay) {
    glm::vec3 p = transform()->position();
    p.x = -1.5f;
    transform()->SetPosition(p);
    moveTween = engine::Tweens::MoveX(transform(), 1.5f, 2)
                    ->SetEase(engine::Ease::InOutQuad)
                    ->SetLoops(-1, engine::LoopType::Yoyo)
                    ->SetDelay(delay);
}

engine::Routine ScoreRingControll::SelfDestruction(float delay) {
    co_await engine::WaitForSeconds{delay};
    world()->Destroy(gameObject());
}

}  // namespace peckish
