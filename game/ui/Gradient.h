#pragma once
// A vertical colour gradient on a UI graphic: each vertex of its mesh gets the colour between
// `bottomColor` at the lowest vertex and `topColor` at the highest, by its height. A flat mesh (all
// vertices at one height) takes the top colour; an empty one is left alone.

#include "engine/scene/Color.h"
#include "engine/ui/BaseMeshEffect.h"

namespace peckish {

class Gradient : public engine::BaseMeshEffect {
public:
    engine::Color topColor = engine::Color::White();
    engine::Color bottomColor = engine::Color::Black();

    template <class V>
    void Fields(V& v) {
        v("topColor", topColor);
        v("bottomColor", bottomColor);
    }

    void ModifyMesh(engine::VertexHelper& vh) override;
};

}  // namespace peckish
