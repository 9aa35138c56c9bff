/*
 * Keeps a graphic's tint as a fade between two colours and builds its mesh. Nothing here advances
 * the fade frame by frame: starting one stores its end colours, clock and start time, and tint()
 * works out the blend whenever it is read. Mesh building sets the texture, lets the virtual
 * OnPopulateMesh lay down the shape, then hands the same VertexHelper to the enabled modifiers in
 * turn, so each works on what the ones before it left.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/io/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}

const Canvas* Graphic::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent()) {
        if (const Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    }
    return nullptr;
}

Color Graphic::tint() const {
    if (m_fadeDuration <= 0) return m_tintTo;
    // Must be the clock the fade was started on, since game time and real time can run apart. A
    // quarter of the way through, a channel going from 1 to 0.6 reads 0.9.
    const double now = m_fadeRealtime ? Time::realtimeAsDouble() : Time::timeAsDouble();
    const float t = std::clamp(static_cast<float>((now - m_fadeStart) / m_fadeDuration), 0.0f, 1.0f);
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(m_tintFrom.r, m_tintTo.r), mix(m_tintFrom.g, m_tintTo.g), mix(m_tintFrom.b, m_tintTo.b),
            mix(m_tintFrom.a, m_tintTo.a)};
}

void Graphic::SetTint(const Color& tint) {
    m_tintFrom = m_tintTo = tint;
    m_fadeDuration = 0;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                             bool useRGB) {
    // Starting from the tint as it stands lets a new fade take over an unfinished one without a
    // jump. A channel left out holds the value it has now.
    const Color now = tint();
    Color to = now;
    if (useRGB) {
        to.r = target.r;
        to.g = target.g;
        to.b = target.b;
    }
    if (useAlpha) to.a = target.a;
    m_tintFrom = now;
    m_tintTo = to;
    m_fadeRealtime = ignoreTimeScale;
    m_fadeStart = ignoreTimeScale ? Time::realtimeAsDouble() : Time::timeAsDouble();
    m_fadeDuration = duration > 0 ? duration : 0;
    if (m_fadeDuration == 0) m_tintFrom = to;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor({1, 1, 1, alpha}, duration, ignoreTimeScale, true, false);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.AddQuad(vh.rect, {0, 0, 1, 1}, color);
}

void Graphic::PopulateMesh(VertexHelper& vh) {
    vh.SetTexture(mainTexture());
    OnPopulateMesh(vh);
    if (const RectTransform* rt = rectTransform()) {
        // A modifier may add components (and so renew the parts): go by index.
        for (size_t i = 0; i < rt->parts().effects.size(); ++i) {
            BaseMeshEffect* effect = rt->parts().effects[i];
            if (effect->isActiveAndEnabled()) effect->ModifyMesh(vh);
        }
        return;
    }
    // Without a RectTransform there is no parts list, so the modifiers are found by scanning the
    // components.
    const auto& components = gameObject()->components();
    for (size_t i = 0; i < components.size(); ++i) {
        auto* effect = dynamic_cast<BaseMeshEffect*>(components[i].get());
        if (effect && effect->isActiveAndEnabled()) effect->ModifyMesh(vh);
    }
}

}  // namespace engine
