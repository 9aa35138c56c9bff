#pragma once
// Drives the screen demo scene: loads the text tables, binds the UI manager to the scene's
// "/UIRoot", registers the demo's screen with the factory under its own name and shows it on page
// `startPage`, in the language given with the program's --language (English by default). It also
// ticks the scheduler, as the game controller does in the game.

#include "engine/scene/Behaviour.h"
#include "game/core/EAppLanguage.h"

namespace peckish {

class ScreenDemo : public engine::Behaviour {
public:
    int startPage = 1;

    template <class V>
    void Fields(V& v) {
        v("startPage", startPage);
    }

    // The language the demo shows its screen in; the player's own language is not touched.
    static void SetLanguage(EAppLanguage language) { s_language = language; }
    static EAppLanguage language() { return s_language; }

    void Start() override;
    void Update() override;

private:
    static inline EAppLanguage s_language = EAppLanguage::English;
};

}  // namespace peckish
