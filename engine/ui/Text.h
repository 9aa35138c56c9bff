#pragma once
// A text graphic: UTF-8 text in a font (the default font when none is set) at a size in canvas
// units, laid out inside the rectangle by its alignment. '\n' starts a new line; with Wrap, lines
// also break at the rectangle's width (at spaces, between ideographs, or inside a word too long for a
// line). Lines are `lineSpacing` line heights apart. With a Truncate vertical overflow only the lines
// that fit in the rectangle's height are drawn; with Overflow (the default) every line is, above and
// below the rectangle as the alignment puts them.
//
// Glyphs are rasterised at the size the text is drawn on screen, so text stays sharp whatever the
// canvas scale; drawn unrotated and unscaled they land on whole pixels. An Outline or Shadow beside it
// draws the outline or shadow.

#include <string>

#include "engine/render/Font.h"
#include "engine/scene/AssetRef.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
public:
    std::string text;
    AssetRef<Font> font;
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("text", text);
        v("font", font);
        v("fontSize", fontSize);
        v("lineSpacing", lineSpacing);
        v("alignment", alignment);
        v("horizontalOverflow", horizontalOverflow);
        v("verticalOverflow", verticalOverflow);
    }

    // The font drawn with: `font`, else the default font (null only when no font can be found).
    Font* activeFont() const;
    void SetFont(std::shared_ptr<Font> f) { font = AssetRef<Font>(std::move(f)); }

    // Width of the widest line without wrapping, and the height of the text wrapped at the current
    // rectangle's width: the size the text asks of layout groups and content size fitters.
    float preferredWidth() const override;
    float preferredHeight() const override;
    // Lines of the text as it wraps at `width` (0: no wrapping).
    int LineCountFor(float width) const;
    // Distance between baselines in canvas units.
    float lineHeight() const;

    // A caret drawn after the last character (an input field shows it while focused).
    void SetCaret(bool visible, const Color& caretColor = Color::Black()) {
        m_caretVisible = visible;
        m_caretColor = caretColor;
    }
    bool caretVisible() const { return m_caretVisible; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    bool m_caretVisible = false;
    Color m_caretColor = Color::Black();
};

}  // namespace engine
