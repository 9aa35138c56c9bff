#pragma once
// An outline: the graphic's mesh drawn four more times underneath, moved diagonally by
// `effectDistance` each way, in the effect colour (Shadow's fields). Used on text.

#include "engine/ui/Shadow.h"

namespace engine {

class Outline : public Shadow {
public:
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine
