/*
 * Places two bend centres and the object itself from one sideways position, every frame.
 */
#include "game/level/Scroll.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"

namespace peckish {

ENGINE_COMPONENT(Scroll);

void Scroll::Update() {
    if (!m_lookedUp) {
        // Set before the search, so it runs once and deformers added later are not picked up.
        m_lookedUp = true;
        for (engine::BendDeformer* bend : gameObject()->GetComponents<engine::BendDeformer>())
            bends.emplace_back(bend);
    }
    if (bends.size() < 2 || !bends[0] || !bends[1]) return;
    engine::BendDeformer* first = bends[0].get();
    engine::BendDeformer* second = bends[1].get();
    glm::vec3 c = second->centre();
    // With pos 2 and gap 0.5 the second centre goes to 1.5 and the first to 2.5.
    c.x = pos - gap;
    second->SetCentre(c);
    c = first->centre();
    c.x = pos + gap;
    first->SetCentre(c);
    glm::vec3 p = transform()->position();
    p.x = wpos.x + pos;
    transform()->SetPosition(p);
}

}  // namespace peckish
