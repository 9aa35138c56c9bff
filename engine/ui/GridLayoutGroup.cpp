/*
 * Works out how many columns and rows a grid of equal cells needs and places the children in them.
 * The size queries turn the child count and constraint into a number of cells and then into a
 * length, while SetLayout fits the cells to the rectangle it is given. Both read the children
 * afresh through LayoutChildren, so no grid state is kept between calls.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/scene/Reflect.h"

namespace engine {

ENGINE_COMPONENT(GridLayoutGroup);

namespace {

// Rounds up, so a part-filled line counts as a whole one: 7 children in lines of 3 give (7 + 2) /
// 3 = 3.
int CeilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : a;
}

// How many cells of `cell` with `gap` fit in `space`.
int Fit(float space, float cell, float gap) {
    // n cells have only n - 1 gaps, so one gap is added to the space before dividing: 320 units
    // with cells of 100 and gaps of 10 give 330 / 110 = 3. The small extra keeps rounding error
    // from losing a cell that fits exactly.
    if (cell + gap <= 0) return INT_MAX;
    return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
}

}  // namespace

// A fixed column count is reserved in full even with fewer children. A flexible grid can shrink to
// one column but prefers a roughly square block: 10 children ask for 4 columns.
int GridLayoutGroup::Columns(int count, bool preferred) const {
    const int n = std::max(1, constraintCount);
    if (constraint == GridConstraint::FixedColumnCount) return n;
    if (constraint == GridConstraint::FixedRowCount) return std::max(1, CeilDiv(count, n));
    return preferred ? std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))))) : 1;
}

float GridLayoutGroup::minWidth() const {
    return padding.horizontal() +
           (cellSize.x + spacing.x) * Columns(static_cast<int>(LayoutChildren().size()), false) - spacing.x;
}

float GridLayoutGroup::preferredWidth() const {
    return padding.horizontal() +
           (cellSize.x + spacing.x) * Columns(static_cast<int>(LayoutChildren().size()), true) - spacing.x;
}

float GridLayoutGroup::minHeight() const {
    const int count = static_cast<int>(LayoutChildren().size());
    const int n = std::max(1, constraintCount);
    int rows = 0;
    if (constraint == GridConstraint::FixedColumnCount) {
        rows = CeilDiv(count, n);
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = n;
    } else {
        // Flexible rows follow from the current width, so the width has to be set before this
        // height means anything.
        const RectTransform* rt = RectTransform::Of(gameObject());
        const float width = rt ? rt->rect().width : 0;
        // Fit can return INT_MAX, and CeilDiv adds the count to its divisor, so the cap keeps that
        // sum from overflowing.
        rows = CeilDiv(
            count, std::max(1, std::min(Fit(width - padding.horizontal(), cellSize.x, spacing.x), 1 << 20)));
    }
    return padding.vertical() + (cellSize.y + spacing.y) * rows - spacing.y;
}

float GridLayoutGroup::preferredHeight() const {
    return minHeight();
}

void GridLayoutGroup::SetLayout(const Rect& rect) {
    const std::vector<RectTransform*> children = LayoutChildren();
    const int count = static_cast<int>(children.size());
    if (count == 0) return;
    const int n = std::max(1, constraintCount);
    int columns = 1, rows = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = n;
        if (count > columns) rows = CeilDiv(count, columns);
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = n;
        if (count > rows) columns = CeilDiv(count, rows);
    } else {
        columns = Fit(rect.width - padding.horizontal(), cellSize.x, spacing.x);
        rows = Fit(rect.height - padding.vertical(), cellSize.y, spacing.y);
    }
    // The corner number splits into two flags, right and lower: LowerLeft is 2, giving cornerX 0
    // and cornerY 1.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int perLine = 0, usedX = 0, usedY = 0;
    if (startAxis == GridAxis::Horizontal) {
        perLine = columns;
        // Only cells in use count towards the aligned block: 2 children where 5 columns fit make a
        // block 2 wide, not 5.
        usedX = std::clamp(columns, 1, count);
        usedY = std::clamp(rows, 1, CeilDiv(count, perLine));
    } else {
        perLine = rows;
        usedY = std::clamp(rows, 1, count);
        usedX = std::clamp(columns, 1, CeilDiv(count, perLine));
    }
    const glm::vec2 required{usedX * cellSize.x + (usedX - 1) * spacing.x,
                             usedY * cellSize.y + (usedY - 1) * spacing.y};
    const glm::vec2 start{StartOffset(rect, 0, required.x), StartOffset(rect, 1, required.y)};
    for (int i = 0; i < count; ++i) {
        int x = startAxis == GridAxis::Horizontal ? i % perLine : i / perLine;
        int y = startAxis == GridAxis::Horizontal ? i / perLine : i % perLine;
        // Mirrors within the used block, so with 3 columns in use the first child goes to column
        // 2.
        if (cornerX == 1) x = usedX - 1 - x;
        if (cornerY == 1) y = usedY - 1 - y;
        SetChildAlongAxis(rect, *children[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(rect, *children[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

}  // namespace engine
