/*
 * Answers a component's questions through the object that holds it, giving null without one, and
 * turns changes of the enabled flag into lifecycle hooks.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return m_gameObject ? m_gameObject->transform() : nullptr;
}

World* Component::world() const {
    return m_gameObject ? m_gameObject->world() : nullptr;
}

std::string_view Component::TypeName() const {
    const ComponentType* type = ComponentRegistry::Of(*this);
    return type ? std::string_view(type->name) : std::string_view("?");
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->activeInHierarchy() && !m_gameObject->destroyPending();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    World* w = world();
    // Outside a world or on an inactive object the flag changes but no hook runs.
    if (!w || !m_gameObject->activeInHierarchy()) return;
    if (enabled) {
        // Awake must come before OnEnable, so a component not yet awoken gets it first.
        if (!m_awoken) w->AwakenComponent(this);
        w->EnableComponent(this);
    } else {
        w->DisableComponent(this);
    }
}

}  // namespace engine
