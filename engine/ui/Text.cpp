/*
 * Picks the font, measures text and turns it into quads. Measuring works in canvas units at
 * fontSize, while OnPopulateMesh works in screen pixels at fontSize times pixelsPerUnit and
 * divides by that factor again as it writes each quad. Both break lines through the font's
 * WrapLines, where a width of 0 means no wrapping. The mesh pass drops lines that don't fit,
 * places the block by its alignment, then walks each line with a pen that the caret reuses at the
 * end.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_COMPONENT(Text);

Font* Text::activeFont() const {
    if (Font* f = font.get()) return f;
    // The fallback is fetched on first need and then held by the static pointer, so the raw
    // pointer returned here stays valid between calls.
    static const std::shared_ptr<Font> fallback = Font::Default();
    return fallback.get();
}

float Text::lineHeight() const {
    const Font* f = activeFont();
    return f && fontSize > 0 ? f->LineHeight(static_cast<float>(fontSize)) * lineSpacing : 0.0f;
}

int Text::LineCountFor(float width) const {
    const Font* f = activeFont();
    if (!f || fontSize <= 0 || text.empty()) return 0;
    return static_cast<int>(f->WrapLines(text, static_cast<float>(fontSize), std::max(0.0f, width)).size());
}

float Text::preferredWidth() const {
    const Font* f = activeFont();
    if (!f || fontSize <= 0) return 0;
    return f->MeasureWidth(text, static_cast<float>(fontSize));
}

float Text::preferredHeight() const {
    const Font* f = activeFont();
    if (!f || fontSize <= 0) return 0;
    float width = 0;
    if (horizontalOverflow == HorizontalWrapMode::Wrap) {
        if (const RectTransform* rt = rectTransform()) width = rt->rect().width;
    }
    // Empty text counts as one line, so an empty field keeps its height. The last line adds its
    // plain height without spacing: 3 lines of height 20 at spacing 1.5 give 20 * 1.5 * 2 + 20 =
    // 80.
    const int lines = std::max(1, LineCountFor(width));
    const float size = static_cast<float>(fontSize);
    return f->LineHeight(size) * lineSpacing * static_cast<float>(lines - 1) + f->LineHeight(size);
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    Font* f = activeFont();
    const float k = vh.pixelsPerUnit > 0 ? vh.pixelsPerUnit : 1.0f;
    const float px = static_cast<float>(fontSize) * k;  // em size on screen
    if (!f || !(px > 0) || (text.empty() && !m_caretVisible)) return;
    vh.snapToPixels = true;
    // Laid out in screen pixels (local space times k), written back in local units.
    const Rect r{vh.rect.x * k, vh.rect.y * k, vh.rect.width * k, vh.rect.height * k};
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && r.width > 0;
    std::vector<TextLine> lines = f->WrapLines(text, px, wrap ? r.width : 0);
    // With a caret but no text there is still one empty line, which gives the pen a position.
    if (lines.empty()) lines.push_back({0, 0, 0});
    const float boxHeight = f->LineHeight(px);
    const float step = boxHeight * lineSpacing;
    // The first line needs its full height and each further one a step, with half a pixel of
    // tolerance. Height 75, line height 20 and step 30 give 1 + floor(55.5 / 30) = 2 lines.
    if (verticalOverflow == VerticalWrapMode::Truncate) {
        size_t fit = 0;
        if (r.height + 0.5f >= boxHeight)
            fit = 1 + static_cast<size_t>(std::floor((r.height + 0.5f - boxHeight) / step));
        if (fit < lines.size()) lines.resize(fit);
        if (lines.empty()) return;
    }
    const float blockHeight = step * static_cast<float>(lines.size() - 1) + boxHeight;
    const float top = r.yMax() - (r.height - blockHeight) * VerticalFractionFromTop(alignment);
    const float ascent = f->Ascent(px);
    const float gap = boxHeight - ascent - f->Descent(px);
    const float hf = HorizontalFraction(alignment);

    const int raster = Font::RasterSize(px);
    const float scale = px / static_cast<float>(raster);
    const bool exact = std::abs(scale - 1.0f) < 1e-4f;
    const float inv = 1.0f / k;
    glm::vec2 pen{0.0f};
    for (size_t li = 0; li < lines.size(); ++li) {
        const TextLine& line = lines[li];
        // Half of the gap goes above the ascent, so with top 100, gap 4 and ascent 14 the first
        // baseline is at 84.
        pen = {r.x + (r.width - line.width) * hf, top - gap * 0.5f - ascent - step * static_cast<float>(li)};
        char32_t previous = 0;
        const std::string_view s = std::string_view(text).substr(line.begin, line.end - line.begin);
        for (size_t i = 0; i < s.size();) {
            const char32_t c = DecodeUtf8(s, i);
            if (c == '\r' || c == '\n') continue;
            if (previous) pen.x += f->Kerning(previous, c, px);
            const Glyph& g = f->GetGlyph(c, raster);
            // A glyph without a page draws nothing but still advances the pen.
            if (g.page >= 0) {
                glm::vec2 min = pen + g.offset * scale;
                // Rounding only the corner keeps the glyph's size intact, so at scale 1 its texels
                // match screen pixels.
                if (exact) min = glm::floor(min + 0.5f);
                const glm::vec2 max = min + g.size * scale;
                vh.SetTexture(f->pages()[g.page].get());
                vh.AddQuad(Rect::MinMax(min.x * inv, min.y * inv, max.x * inv, max.y * inv), g.uv, color);
            }
            pen.x += f->Advance(c, px);
            previous = c;
        }
    }
    // The pen still stands after the last line laid out, which is where the caret goes.
    if (m_caretVisible) {
        const float width = std::max(2.0f, std::round(px * 0.08f));
        const float x = std::round(pen.x + 1.0f);
        const float y0 = std::round(pen.y - f->Descent(px)), y1 = std::round(pen.y + ascent);
        vh.SetTexture(nullptr);
        vh.AddQuad(Rect::MinMax(x * inv, y0 * inv, (x + width) * inv, y1 * inv), {0, 0, 1, 1}, m_caretColor);
    }
}

}  // namespace engine
