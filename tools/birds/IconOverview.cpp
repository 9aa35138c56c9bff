/*
 * Shrinks each icon by averaging two by two blocks of pixels and lays it over an opaque page,
 * which the constructor sizes from the count and fills first, so an index given to Add must be
 * below that count.
 */
#include "tools/birds/IconOverview.h"

#include "tools/birds/BirdIcon.h"

namespace peckish::birds {

namespace {
constexpr int kCell = BirdIcon::kSize / 2;
}

IconOverview::IconOverview(size_t count)
    : m_page(kColumns * kCell, static_cast<int>((count + kColumns - 1) / kColumns) * kCell) {
    m_page.Fill(engine::Color{0.85f, 0.89f, 0.95f, 1});
}

void IconOverview::Add(size_t index, const engine::Image& icon) {
    const int left = static_cast<int>(index % kColumns) * kCell;
    // Page rows count up from the bottom, so the first row of icons takes the highest y. With 13
    // icons the page is three cells high, and index 7 goes in column 1 with its top edge at 2 *
    // kCell.
    const int top = m_page.height() - static_cast<int>(index / kColumns) * kCell;
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            // The mean of four pixels, premultiplied, laid over the page.
            engine::Color sum{0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const engine::Color c = icon.GetPixel(2 * x + k % 2, 2 * y + k / 2);
                sum = {sum.r + c.r * c.a / 4, sum.g + c.g * c.a / 4, sum.b + c.b * c.a / 4, sum.a + c.a / 4};
            }
            const int px = left + x, py = top - kCell + y;
            const engine::Color under = m_page.GetPixel(px, py);
            m_page.SetPixel(px, py,
                            {sum.r + under.r * (1 - sum.a), sum.g + under.g * (1 - sum.a),
                             sum.b + under.b * (1 - sum.a), 1});
        }
    }
}

}  // namespace peckish::birds
