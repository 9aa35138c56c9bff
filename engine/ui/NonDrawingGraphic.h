#pragma once
// A graphic that draws nothing but catches the pointer over its rectangle: an invisible tap area or
// a blocker in front of other widgets. A game's own tap catcher derives from it.

#include "engine/ui/Graphic.h"

namespace engine {

class NonDrawingGraphic : public Graphic {
protected:
    void OnPopulateMesh(VertexHelper& vh) override;
};

}  // namespace engine
