#pragma once
// Children in a grid of equal cells (`cellSize`, `spacing` apart), filled row by row (startAxis
// Horizontal) or column by column from the start corner. Without a constraint as many columns (or
// rows) as fit the padded rectangle; with one, a fixed number of columns or rows. The block of cells
// is aligned by childAlignment. Children take the cell's size.
//
// Numbers stored: startCorner 0 upper-left, 1 upper-right, 2 lower-left, 3 lower-right; startAxis 0
// horizontal, 1 vertical; constraint 0 flexible, 1 fixed column count, 2 fixed row count.

#include <glm/glm.hpp>

#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup : public LayoutGroup {
public:
    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0, 0};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    template <class V>
    void Fields(V& v) {
        LayoutGroup::Fields(v);
        v("cellSize", cellSize);
        v("spacing", spacing);
        v("startCorner", startCorner);
        v("startAxis", startAxis);
        v("constraint", constraint);
        v("constraintCount", constraintCount);
    }

    void SetLayout(const Rect& rect) override;

    float minWidth() const override;
    float preferredWidth() const override;
    float minHeight() const override;
    float preferredHeight() const override;

private:
    int Columns(int count, bool preferred) const;
};

}  // namespace engine
