#pragma once
// Overrides the sizes an object gives the layout groups (values below 0, the default, leave the
// object's own graphics to say), or takes it out of its parent's layout altogether.

#include "engine/scene/Behaviour.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

class LayoutElement : public Behaviour, public ILayoutElement {
public:
    bool ignoreLayout = false;

    template <class V>
    void Fields(V& v) {
        v("ignoreLayout", ignoreLayout);
        v("minWidth", m_minWidth);
        v("minHeight", m_minHeight);
        v("preferredWidth", m_preferredWidth);
        v("preferredHeight", m_preferredHeight);
        v("flexibleWidth", m_flexibleWidth);
        v("flexibleHeight", m_flexibleHeight);
    }

    void SetMinWidth(float v) { m_minWidth = v; }
    void SetMinHeight(float v) { m_minHeight = v; }
    void SetPreferredWidth(float v) { m_preferredWidth = v; }
    void SetPreferredHeight(float v) { m_preferredHeight = v; }
    void SetFlexibleWidth(float v) { m_flexibleWidth = v; }
    void SetFlexibleHeight(float v) { m_flexibleHeight = v; }

    float minWidth() const override { return m_minWidth; }
    float preferredWidth() const override { return m_preferredWidth; }
    float flexibleWidth() const override { return m_flexibleWidth; }
    float minHeight() const override { return m_minHeight; }
    float preferredHeight() const override { return m_preferredHeight; }
    float flexibleHeight() const override { return m_flexibleHeight; }
    int layoutPriority() const override { return 1; }

private:
    float m_minWidth = -1, m_minHeight = -1;
    float m_preferredWidth = -1, m_preferredHeight = -1;
    float m_flexibleWidth = -1, m_flexibleHeight = -1;
};

}  // namespace engine
