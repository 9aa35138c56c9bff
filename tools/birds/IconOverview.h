#pragma once
// Every skin icon on one page at half size (the shop's 128 pixels), six a row in table order from
// the top left, over a shop panel's colour: a look over the whole set at the size players see.

#include <cstddef>

#include "engine/render/Image.h"

namespace peckish::birds {

class IconOverview {
public:
    static constexpr int kColumns = 6;

    explicit IconOverview(size_t count);

    // Places the icon of the skin at `index`, shrunk to half its size.
    void Add(size_t index, const engine::Image& icon);

    const engine::Image& page() const { return m_page; }

private:
    engine::Image m_page;
};

}  // namespace peckish::birds
