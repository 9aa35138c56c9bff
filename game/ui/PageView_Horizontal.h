#pragma once
// A snapping page view beside a horizontal scroll view whose content is a row of pages as wide as
// the view. InitStart sizes the content to the pages and notes each page's normalised scroll
// position (page i of k at i / (k - 1)). Let go of a swipe, it glides to the page nearest the
// release (pushed on by `sensitivity` times the swipe), never more than one page from where the
// swipe began; SetPageTo moves to a page, gliding or at once. A glide eases out: each frame moves
// from where the view is towards the page by startTime × smooting, and ends once that reaches 1
// (0.25 s with the default 4). OnPageChanged hears every change of the current page, OnMoveEnd the
// end of every glide.

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIEvent.h"

namespace peckish {

class PageView_Horizontal : public engine::Behaviour,
                            public engine::IBeginDragHandler,
                            public engine::IEndDragHandler {
public:
    engine::UIEvent<int> OnPageChanged;  // the new current page
    engine::UIEvent<int> OnMoveEnd;      // the current page, when a glide has finished
    float smooting = 4.0f;               // glide speed: the glide ends after 1 / smooting seconds
    float sensitivity = 0;               // how far a swipe's speed carries past the release point

    template <class V>
    void Fields(V& v) {
        v("smooting", smooting);
        v("sensitivity", sensitivity);
    }

    // Lays out the pages of `content` (the first call only).
    void InitStart(engine::RectTransform* content);
    // Moves to a page (0 .. pages - 1; others are ignored): gliding, or with `nodelay` in the next frame.
    void SetPageTo(int index, bool nodelay);
    // Makes a page current without moving.
    void SetPageIndex(int index);
    int GetCurPageIndex() const { return currentPageIndex; }
    int GetMaxIdx() const { return static_cast<int>(posList.size()) - 1; }
    bool IsMoving() const { return isDrag || !stopMove; }

    const std::vector<float>& pagePositions() const { return posList; }
    float targetPosition() const { return targetPos; }
    engine::ScrollRect* scrollRect() const { return rect.get(); }

    void Update() override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

private:
    float NormalizedPosition() const;

    engine::Ref<engine::ScrollRect> rect;
    float targetPos = 0;
    bool isDrag = false;
    std::vector<float> posList;
    int currentPageIndex = 0;
    engine::Ref<engine::RectTransform> content;
    bool stopMove = true;
    float startTime = 0;
    float startDragPos = 0;
    int startIdx = 0;
};

}  // namespace peckish
