#pragma once
// A button: a tap on it (press and release on it, never a drag) calls the tap listeners, as does the
// return key while it is the selected widget (submit). Not interactable, or disabled, it ignores both.
// Its pressed look comes from Selectable. A game's own button derives from it and overrides the
// handlers it needs (calling these first).

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UIEvent<> onClick;

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
    }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

protected:
    // Calls the listeners when the button may act.
    void Press();
};

}  // namespace engine
