#pragma once
// A mesh modifier: a component beside a graphic that rewrites the graphic's mesh each time it is
// built (after the graphic made it, before it is drawn). Shadows and outlines are ones; a game's own
// effect (a vertical gradient) derives from this class and overrides ModifyMesh.

#include "engine/scene/Behaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Graphic;

class BaseMeshEffect : public Behaviour {
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;
    // The graphic on the same object, if any.
    Graphic* graphic() const;
};

}  // namespace engine
