/*
 * Moves the content by two routes that share one limit check, CalculateOffset, which works in the
 * view's local space. While a drag is on, OnDrag places the content from the start points that
 * OnBeginDrag recorded, and LateUpdate only measures the speed. After the drag ends, LateUpdate
 * uses that speed to glide, or springs the content back to its edge. LateUpdate also compares the
 * frame with the last recorded one and tells listeners about a change.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/io/Time.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

ENGINE_COMPONENT(ScrollRect);

namespace {

// Maps an overshoot to a smaller one that keeps its sign and approaches viewSize without reaching
// it for finite input. With a view of 100, an overshoot of 100 gives (1 - 1 / 1.55) * 100, about
// 35.
float RubberDelta(float overStretching, float viewSize) {
    if (!(viewSize > 0)) return 0;
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the usual smooth-damp step).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when the smoothing time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for positive x, so a long frame does not blow
    // the spring up.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step reached or passed the target; snapping there with no speed prevents
    // oscillation around it.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return RectTransform::Of(gameObject());
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const RectTransform* v = viewRect();
    if (!v) return {};
    const Rect r = v->rect();
    return {r.min(), r.max()};
}

// Takes the content's corners through world space into the view's local space, so scale and
// rotation are counted and the box can be compared directly with ViewBounds.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    const RectTransform* c = content.get();
    const RectTransform* v = viewRect();
    if (!c || !v) return {};
    glm::vec3 corners[4];
    c->GetWorldCorners(corners);
    const glm::mat4 toView = v->transform()->worldToLocalMatrix();
    Bounds b{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
    for (const glm::vec3& w : corners) {
        const glm::vec2 p(toView * glm::vec4(w, 1.0f));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    // Content smaller than the view counts as the view's size, placed by its pivot.
    const Bounds view = ViewBounds();
    const glm::vec2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        const float excess = view.size()[a] - b.size()[a];
        if (excess > 0) {
            // For a view of 100 and content spanning 0 to 40 with pivot 0, excess is 60 and centre
            // is 20 + 30 = 50, so the box becomes 0 to 100: the pivot side stays put and the other
            // side grows.
            const float centre = (b.min[a] + b.max[a]) * 0.5f - excess * (pivot[a] - 0.5f);
            b.min[a] = centre - view.size()[a] * 0.5f;
            b.max[a] = centre + view.size()[a] * 0.5f;
        }
    }
    return b;
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == ScrollMovementType::Unrestricted || !content) return offset;
    const Bounds view = ViewBounds();
    Bounds c = ContentBounds();
    const bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        c.min[a] += delta[a];
        c.max[a] += delta[a];
        const float maxOffset = view.max[a] - c.max[a];
        const float minOffset = view.min[a] - c.min[a];
        // A negative minOffset means a gap at the left or bottom. With a view of 0 to 100 and
        // content at 20 to 320 it is -20, the move that closes the gap. ContentBounds is at least
        // as large as the view, so a gap at both ends does not arise beyond rounding.
        if (minOffset < -0.001f) {
            offset[a] = minOffset;
        } else if (maxOffset > 0.001f) {
            offset[a] = maxOffset;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    const glm::vec2 now = c->anchoredPosition();
    // An axis that does not scroll keeps its present position whatever the caller computed.
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (position != now) c->SetAnchoredPosition(position);
}

float ScrollRect::NormalizedPosition(int axis) const {
    const Bounds view = ViewBounds();
    const Bounds c = ContentBounds();
    const float hidden = c.size()[axis] - view.size()[axis];
    // With nothing hidden there is no range to divide by, so the answer is just one end or the
    // other.
    if (hidden <= 0.001f) return view.min[axis] > c.min[axis] ? 1.0f : 0.0f;
    return (view.min[axis] - c.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.get();
    if (!c || !std::isfinite(value)) return;
    const Bounds view = ViewBounds();
    const Bounds b = ContentBounds();
    const float hidden = b.size()[axis] - view.size()[axis];
    // Inverse of NormalizedPosition: with a view minimum of 0, 200 hidden and value 0.25, the
    // content's minimum belongs at -50. The value is not clamped, so one outside 0 to 1 places the
    // content past its edge.
    const float wantedMin = view.min[axis] - value * hidden;
    glm::vec2 position = c->anchoredPosition();
    const float target = position[axis] + wantedMin - b.min[axis];
    if (std::abs(position[axis] - target) > 0.01f) {
        position[axis] = target;
        c->SetAnchoredPosition(position);
        m_velocity[axis] = 0;
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Drops any leftover glide so that it cannot carry into the coming drag.
    m_velocity = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* view = viewRect();
    if (!content || !view) return;
    // Gives the start point a defined value in case the conversion below fails.
    m_pointerStart = glm::vec2(0.0f);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position,
                                                             eventData.pressEventCamera, m_pointerStart);
    m_contentStart = content->anchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* view = viewRect();
    if (!m_dragging || !content || !view) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position,
                                                                  eventData.pressEventCamera, local))
        return;
    // Computed from the drag's start and not from the last frame, so rubber-band reductions do not
    // pile up.
    glm::vec2 position = m_contentStart + (local - m_pointerStart);
    // CalculateOffset measures from where the content is now, hence the difference and not the
    // position itself.
    const glm::vec2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == ScrollMovementType::Elastic) {
        const glm::vec2 viewSize = ViewBounds().size();
        for (int a = 0; a < 2; ++a) {
            // The full offset has already put the content at its edge; this gives part of the
            // overshoot back. Pulled 20 past the edge of a view of 100, it shows about 9.9 past
            // it.
            if (offset[a] != 0) position[a] -= RubberDelta(offset[a], viewSize[a]);
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // The velocity is left alone, because LateUpdate glides on with it.
    m_dragging = false;
}

void ScrollRect::OnDisable() {
    m_dragging = false;
    m_velocity = glm::vec2(0.0f);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (dt > 0 && !m_dragging && (offset != glm::vec2(0.0f) || m_velocity != glm::vec2(0.0f))) {
        glm::vec2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // The spring takes over only on an axis that is out of limits, and works even with
            // inertia off.
            if (movementType == ScrollMovementType::Elastic && offset[a] != 0) {
                float speed = m_velocity[a];
                position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                m_velocity[a] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 is 135 after one second, however many frames that took.
                m_velocity[a] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                // Decay alone approaches zero without end, so speeds under 1 unit a second are cut
                // off.
                if (std::abs(m_velocity[a]) < 1) m_velocity[a] = 0;
                position[a] += m_velocity[a] * dt;
            } else {
                m_velocity[a] = 0;
            }
        }
        if (movementType == ScrollMovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    const glm::vec2 now = c->anchoredPosition();
    if (dt > 0 && m_dragging && inertia) {
        // m_prevPosition must still hold the last recorded position here, so this comes before the
        // update below.
        const glm::vec2 v = (now - m_prevPosition) / dt;
        // Blends towards the measured speed to even out jitter: a 0.02 s frame takes a fifth of
        // the difference, and from 0.1 s up the new speed replaces the old.
        m_velocity += (v - m_velocity) * std::min(1.0f, dt * 10);
    }
    const Bounds view = ViewBounds(), bounds = ContentBounds();
    if (!m_hasPrev || view != m_prevView || bounds != m_prevContent || now != m_prevPosition) {
        // The first pass only records a baseline. `now` was read before this call, so if a
        // listener moves the content, the next frame sees a difference and notifies again.
        if (m_hasPrev) onValueChanged.Invoke(normalizedPosition());
        m_prevView = view;
        m_prevContent = bounds;
        m_prevPosition = now;
        m_hasPrev = true;
    }
}

}  // namespace engine
