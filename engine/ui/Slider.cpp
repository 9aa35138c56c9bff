/*
 * Turns a pointer position into a value within a range and shows that value through the anchors of
 * the fill and handle rectangles. A press beside the handle, or a drag, goes through
 * FollowPointer, which finds the fraction along the track and passes it to SetNormalizedValue. Set
 * is where a value is clamped, stored, drawn and announced, in that order.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIImage.h"

namespace engine {

ENGINE_COMPONENT(Slider);

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings a loaded value into range without notifying listeners.
    m_value = Clamp(m_value);
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // NaN would pass straight through std::clamp, so non-finite input becomes the minimum value.
    if (!std::isfinite(v)) v = m_minValue;
    // std::clamp needs ordered bounds, and the minimum may have been set above the maximum.
    const float lo = std::min(m_minValue, m_maxValue), hi = std::max(m_minValue, m_maxValue);
    v = std::clamp(v, lo, hi);
    return m_wholeNumbers ? std::round(v) : v;
}

void Slider::SetMinValue(float v) {
    m_minValue = v;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    m_maxValue = v;
    Set(m_value, true);
    // Set returns early when the value is unchanged, yet the new range still moves the handle: 5
    // in 0 to 10 sits at 0.5, but in 0 to 20 at 0.25.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    m_wholeNumbers = v;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
    const float clamped = Clamp(v);
    if (clamped == m_value) return;
    m_value = clamped;
    // Drawn before notifying, so listeners find the slider already up to date.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(m_value);
}

float Slider::normalizedValue() const {
    // A range of no width would divide by zero below.
    if (std::abs(m_maxValue - m_minValue) < 1e-6f) return 0;
    return std::clamp((m_value - m_minValue) / (m_maxValue - m_minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) {
    SetValue(m_minValue + (m_maxValue - m_minValue) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float t = reversed() ? 1 - normalizedValue() : normalizedValue();
    const int a = axis();
    if (RectTransform* fill = fillRect.get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        UIImage* image = fill->GetComponent<UIImage>();
        // A filled image shows the value by its fill amount, so its rectangle keeps the whole
        // track; other fills are resized by moving one anchor.
        if (image && image->type == ImageType::Filled) {
            image->fillAmount = normalizedValue();
        } else if (reversed()) {
            lo[a] = t;
        } else {
            hi[a] = t;
        }
        if (lo != fill->anchorMin() || hi != fill->anchorMax()) fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        // Both anchors meet at one point along the axis, while across it the handle still spans
        // the track.
        lo[a] = hi[a] = t;
        if (lo != handle->anchorMin() || hi != handle->anchorMax()) handle->SetAnchors(lo, hi);
    }
}

void Slider::FollowPointer(const PointerEventData& eventData) {
    // The track is the handle's parent, or the fill's parent when the handle gives none.
    RectTransform* area = handleRect ? handleRect->parentRectTransform() : nullptr;
    if (!area && fillRect) area = fillRect->parentRectTransform();
    if (!area) return;
    const int a = axis();
    const Rect r = area->rect();
    if (!(r.size()[a] > 0)) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position,
                                                                  eventData.pressEventCamera, local))
        return;
    // On a track 200 long, a pointer 60 from its start with a grab offset of 10 gives 50 / 200 =
    // 0.25.
    const float f = std::clamp((local - r.min() - m_grabOffset)[a] / r.size()[a], 0.0f, 1.0f);
    SetNormalizedValue(reversed() ? 1 - f : f);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!IsInteractable()) return;
    Selectable::OnPointerDown(eventData);
    m_grabOffset = glm::vec2(0.0f);
    RectTransform* handle = handleRect.get();
    if (handle && RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position)) {
        // Taken by the handle: it keeps its place under the finger.
        glm::vec2 local;
        // The offset is measured from the handle's pivot. Pressing the handle leaves the value
        // alone, and later drags subtract the offset so it does not jump.
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, eventData.position, nullptr,
                                                                     local))
            m_grabOffset = local;
    } else {
        FollowPointer(eventData);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (!IsInteractable()) return;
    FollowPointer(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    // Lets even a small movement count as a drag.
    eventData.useDragThreshold = false;
}

}  // namespace engine
