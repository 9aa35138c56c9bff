#pragma once
// An on/off switch: a tap (or submit) flips it, its `graphic` (a checkmark) shows while it is on,
// fading over 0.1 s of real time with the Fade transition (0 none, 1 fade). Listeners of
// onValueChanged get the new state whenever it changes, also when code sets it through SetIsOn; in a
// toggle group, turning it on turns the others off.

#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIEvent.h"

namespace engine {

enum class ToggleTransition { None = 0, Fade = 1 };

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("isOn", m_isOn);
        v("toggleTransition", toggleTransition);
        v("graphic", graphic);
        v("group", m_group);
    }

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return m_group.get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(bool on, bool notify);
    void InternalToggle();
    void PlayEffect(bool instant);

    bool m_isOn = true;
    Ref<ToggleGroup> m_group;
};

}  // namespace engine
