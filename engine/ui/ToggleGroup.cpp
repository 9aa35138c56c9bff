/*
 * Holds the registered toggles and switches them through their own setters, which call back into
 * the group. Walks that change toggles use a copy of the list, since listeners may enable or
 * disable toggles and so alter it.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/scene/Reflect.h"
#include "engine/ui/Toggle.h"

namespace engine {

ENGINE_COMPONENT(ToggleGroup);

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    // References whose toggle is gone are dropped first, and a second registration of the same
    // toggle changes nothing.
    std::erase_if(m_toggles, [](const Ref<Toggle>& t) { return !t; });
    for (const Ref<Toggle>& t : m_toggles)
        if (t.get() == toggle) return;
    m_toggles.push_back(Ref<Toggle>(toggle));
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(m_toggles, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    const std::vector<Ref<Toggle>> toggles = m_toggles;
    for (const Ref<Toggle>& t : toggles) {
        Toggle* other = t.get();
        // Skipping the caller keeps it on. The others accept being turned off because Toggle::Set
        // finds the caller on.
        if (!other || other == toggle) continue;
        if (sendCallback) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (const Ref<Toggle>& t : m_toggles)
        if (t && t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : m_toggles)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = allowSwitchOff;
    // Switching off is allowed for the length of the loop, or Toggle::Set would turn the last
    // toggle back on.
    allowSwitchOff = true;
    const std::vector<Ref<Toggle>> toggles = m_toggles;
    for (const Ref<Toggle>& t : toggles) {
        if (!t) continue;
        if (sendCallback) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    std::erase_if(m_toggles, [](const Ref<Toggle>& t) { return !t; });
    if (!allowSwitchOff && !AnyTogglesOn() && !m_toggles.empty()) {
        m_toggles.front()->SetIsOn(true);
        NotifyToggleOn(m_toggles.front().get());
    }
    const std::vector<Toggle*> on = ActiveToggles();
    // The earliest registered toggle that is on stays on, and the rest go off with their listeners
    // told.
    for (size_t i = 1; i < on.size(); ++i)
        on[i]->SetIsOn(false);
}

}  // namespace engine
