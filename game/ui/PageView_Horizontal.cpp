/*
 * Holds a horizontal scroll view to page boundaries. InitStart fills a table of page positions, a
 * swipe's end or SetPageTo picks an entry as the target, and Update moves the view there over the
 * next frames. Two flags share control of the view: isDrag keeps Update off while the finger moves
 * it, stopMove once the target is reached. InitStart has to come first, because with an empty
 * table SetPageTo ignores every index.
 */
#include "game/ui/PageView_Horizontal.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Transform.h"

namespace peckish {

ENGINE_COMPONENT(PageView_Horizontal);

void PageView_Horizontal::InitStart(engine::RectTransform* pages) {
    // A set scroll view reference marks the layout as done; a second pass would append every page
    // position again. After a failed lookup it stays null, so a later call tries anew.
    if (rect) return;
    content = engine::Ref<engine::RectTransform>(pages);
    rect = engine::Ref<engine::ScrollRect>(GetComponent<engine::ScrollRect>());
    if (!rect) {
        engine::Log::Error("PageView_Horizontal on " + gameObject()->name() +
                           " has no scroll view beside it");
        return;
    }
    const engine::RectTransform* own = GetComponent<engine::RectTransform>();
    const glm::vec2 size = own ? own->size() : glm::vec2(0.0f);
    const float w = size.x, h = size.y;
    float W = 0;
    if (pages) {
        const int k = pages->transform()->childCount();
        pages->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, w * static_cast<float>(k));
        pages->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, h);
        W = pages->size().x;
    }
    const engine::RectTransform* scrolled = rect->content ? rect->content.get() : pages;
    const int count = scrolled ? scrolled->transform()->childCount() : 0;
    for (int i = 0; i < count; ++i) {
        // A single page (nothing to scroll over) sits at 0.
        const float span = W - w;
        // With five pages 300 wide, W is 1500 and the span 1200, which puts the pages at 0, 0.25,
        // 0.5, 0.75 and 1.
        posList.push_back(span > 0 ? w * static_cast<float>(i) / span : 0.0f);
    }
}

void PageView_Horizontal::Update() {
    if (isDrag || stopMove || !rect) return;
    startTime += engine::Time::deltaTime();
    const float t = startTime * smooting;
    const float from = rect->horizontalNormalizedPosition();
    const float k = std::clamp(t, 0.0f, 1.0f);
    // The start is read afresh each frame while k grows. At 0.1 s a frame and smooting 4, k is
    // 0.4, 0.8 and then 1 (clamped from 1.2), leaving 60%, 12% and 0% of the way.
    rect->SetHorizontalNormalizedPosition(from + (targetPos - from) * k);
    if (t >= 1) {
        // Set before the event, so that a listener calling SetPageTo starts a new glide that is
        // not cancelled here.
        stopMove = true;
        OnMoveEnd.Invoke(currentPageIndex);
    }
}

void PageView_Horizontal::SetPageTo(int index, bool nodelay) {
    if (index < 0 || index >= static_cast<int>(posList.size())) return;
    SetPageIndex(index);
    targetPos = posList[static_cast<size_t>(index)];
    // Starting at 1 makes t at least 4 with the default smooting, so the next Update lands on the
    // page in one step.
    startTime = nodelay ? 1.0f : 0.0f;
    stopMove = false;
}

void PageView_Horizontal::SetPageIndex(int index) {
    if (index == currentPageIndex) return;
    currentPageIndex = index;
    OnPageChanged.Invoke(index);
}

float PageView_Horizontal::NormalizedPosition() const {
    return rect ? rect->horizontalNormalizedPosition() : 0.0f;
}

void PageView_Horizontal::OnBeginDrag(engine::PointerEventData& /*eventData*/) {
    isDrag = true;
    startDragPos = NormalizedPosition();
    startIdx = currentPageIndex;
}

void PageView_Horizontal::OnEndDrag(engine::PointerEventData& /*eventData*/) {
    // Without pages there is nothing to snap to: the drag only ends.
    if (posList.empty()) {
        isDrag = false;
        return;
    }
    const float p = NormalizedPosition();
    // With pages 0.25 apart and sensitivity 0.5, a swipe from 0.25 to 0.35 gives 0.40, which is
    // nearest to 0.5; without the push it would fall back to 0.25.
    const float q = std::min(1.0f, p + (p - startDragPos) * sensitivity);
    int nearest = 0;
    for (int i = 1; i < static_cast<int>(posList.size()); ++i) {
        if (std::abs(posList[static_cast<size_t>(i)] - q) <
            std::abs(posList[static_cast<size_t>(nearest)] - q))
            nearest = i;
    }
    nearest = std::clamp(nearest, startIdx - 1, startIdx + 1);
    // SetPageIndex accepts any number, so the page the swipe began on may lie outside the table;
    // this second clamp keeps the index valid.
    nearest = std::clamp(nearest, 0, static_cast<int>(posList.size()) - 1);
    SetPageIndex(nearest);
    targetPos = posList[static_cast<size_t>(nearest)];
    isDrag = false;
    startTime = 0;
    stopMove = false;
}

}  // namespace peckish
