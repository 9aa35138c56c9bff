/*
 * Finds the outline beside the text once, on waking, and recolours it when asked to go grey; until
 * Awake has run, SetGray leaves any outline untouched.
 */
#include "game/ui/UIText.h"

#include "engine/scene/Reflect.h"

namespace peckish {

ENGINE_COMPONENT(UIText);

void UIText::Awake() {
    engine::Text::Awake();
    outLine = engine::Ref<engine::Outline>(GetComponent<engine::Outline>());
    _hasOutline = static_cast<bool>(outLine);
    if (_hasOutline) m_outlineColor = {outLine->effectColor, outLine->effectColor};
}

void UIText::SetGray(bool isGray) {
    if (isGray) color = colorGray;
    if (_hasOutline && outLine) outLine->effectColor = isGray ? m_outlineColor.Gray : m_outlineColor.Normal;
}

}  // namespace peckish
