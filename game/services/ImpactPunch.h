#pragma once
// The knock of the picture at the hits a player should feel: a Perfect (harder as the combo grows), a
// smashed crate and a death. Only the view is knocked (engine::Renderer::PunchView): nothing in the
// scene moves and the game goes on exactly as it would without it.

namespace engine {
class World;
}

namespace peckish {

class ImpactPunch {
public:
    static void Perfect(engine::World& world, int combo);
    static void Crate(engine::World& world);
    static void Death(engine::World& world);
};

}  // namespace peckish
