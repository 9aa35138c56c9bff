#pragma once
// A glass pane across the bird's path. It shatters once, when anything touches it: through a trigger
// contact (the game's panes are triggers, so a flying bird smashes through) the fragments leave
// gently, at 5 units a second; through a solid contact (a pane made solid) they burst at 20. Later
// contacts are ignored.
//
// Template: the root carries the behaviour; "WholeBase" is the pane, with the collider and the
// GlassCube on it; "FragBase" holds the fragments, inactive at first.

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace peckish {

class Glass : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> FragBase;
    engine::Ref<engine::GameObject> WholeBase;

    template <class V>
    void Fields(V& v) {
        v("FragBase", FragBase);
        v("WholeBase", WholeBase);
    }

    // The gentle shatter (trigger contacts).
    void RushDestruction();
    // The hard shatter (solid contacts), from a burst centre 5 lower.
    void SelfDestruction();
    bool shattered() const { return m_shattered; }

private:
    void Shatter(float speed, float drop);
    bool m_shattered = false;
};

}  // namespace peckish
