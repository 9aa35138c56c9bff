#pragma once
// A text widget that can turn grey (a button that cannot be used yet): its colour becomes
// `colorGray`, and the outline beside it, if any, takes its grey colour.

#include "engine/scene/Object.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "game/ui/TextColor.h"

namespace peckish {

class UIText : public engine::Text {
public:
    engine::Color colorGray{0.5f, 0.5f, 0.5f, 1};

    template <class V>
    void Fields(V& v) {
        engine::Text::Fields(v);
        v("colorGray", colorGray);
    }

    // The widget's current colour.
    engine::Color colorNormal() const { return color; }
    void SetColorNormal(const engine::Color& c) { color = c; }

    void SetGray(bool isGray);
    bool hasOutline() const { return _hasOutline; }
    const TextColor& outlineColor() const { return m_outlineColor; }

    // Looks for the outline on its object.
    void Awake() override;

private:
    bool _hasOutline = false;
    engine::Ref<engine::Outline> outLine;
    TextColor m_outlineColor;  // `outlineColor`: both hold the outline's colour at creation
};

}  // namespace peckish
