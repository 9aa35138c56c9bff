/*
 * Shatters a pane once, through two entries that differ only in the speed and burst centre they
 * give to Shatter. Shatter swaps the models, drives the fragments away from that centre and moves
 * them out before it deactivates the pane.
 */
#include "game/level/Glass.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Reflect.h"
#include "game/core/GameData.h"
#include "game/services/SoundManager.h"

namespace peckish {

ENGINE_COMPONENT(Glass);

void Glass::RushDestruction() {
    Shatter(5.0f, 0.0f);
}

void Glass::SelfDestruction() {
    Shatter(20.0f, 5.0f);
}

void Glass::Shatter(float speed, float drop) {
    if (m_shattered) return;
    // Set before anything changes, so a contact raised during the swap is turned away too.
    m_shattered = true;
    engine::GameObject* frag = FragBase.get();
    engine::GameObject* whole = WholeBase.get();
    if (frag) frag->SetActive(true);
    if (whole) whole->SetActive(false);
    const glm::vec3 c = whole ? whole->transform()->position() : transform()->position();
    const float s = transform()->localScale().y;
    // The centre lies below the pane, which tilts the fragments' flight upwards. A pane at y = 30
    // with scale 1 bursts from 29 when gentle and from 24 when hard.
    const glm::vec3 centre{c.x, c.y - drop - s, c.z};
    if (frag) {
        for (engine::Transform* piece : frag->transform()->children()) {
            auto* body = piece->gameObject()->GetComponent<engine::Rigidbody>();
            if (!body) continue;
            const glm::vec3 away = piece->position() - centre;
            const float length = glm::length(away);
            // A fragment right at the burst centre has no way out: it just drops.
            const glm::vec3 d = length > 1e-6f ? away / length : glm::vec3(0.0f);
            // A velocity change disregards mass, so heavy and light fragments gain the same speed.
            body->AddForce(speed * d, engine::ForceMode::VelocityChange);
            body->SetAngularVelocity(2.0f * d);
        }
        GameData* data = GameData::Instance();
        engine::GameObject* levelRoot = data ? data->LevelRoot.get() : nullptr;
        // Has to precede the deactivation below, which would hide fragments still under the pane's
        // parent.
        frag->transform()->SetParent(levelRoot ? levelRoot->transform() : nullptr, true);
    }
    if (whole && whole->transform()->parent()) whole->transform()->parent()->gameObject()->SetActive(false);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound("glassbroken", 1, 1);
}

}  // namespace peckish
