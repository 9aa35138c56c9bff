#pragma once
// A drop shadow: the graphic's mesh drawn once more underneath, moved by `effectDistance` (canvas
// units; the default falls to the bottom-right) in `effectColor`. With useGraphicAlpha the shadow's
// alpha is also multiplied by each vertex's own (a fading text fades its shadow).

#include <glm/glm.hpp>

#include "engine/ui/BaseMeshEffect.h"

namespace engine {

class Shadow : public BaseMeshEffect {
public:
    Color effectColor{0, 0, 0, 0.5f};
    glm::vec2 effectDistance{1, -1};
    bool useGraphicAlpha = true;

    template <class V>
    void Fields(V& v) {
        v("effectColor", effectColor);
        v("effectDistance", effectDistance);
        v("useGraphicAlpha", useGraphicAlpha);
    }

    void ModifyMesh(VertexHelper& vh) override;

protected:
    // The colour of a copied vertex.
    Color ShadowColor(const Color& original) const {
        Color out = effectColor;
        if (useGraphicAlpha) out.a *= original.a;
        return out;
    }
};

}  // namespace engine
