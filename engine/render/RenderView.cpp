/*
 * Empties the lists so one view can be refilled per camera; matrices, light and flags keep their
 * old values.
 */
#include "engine/render/RenderView.h"

namespace engine {

void RenderView::Clear() {
    instances.clear();
    opaque.clear();
    blendedMeshes.clear();
    particles.clear();
    particleBatches.clear();
    ribbonVertices.clear();
    ribbons.clear();
    texts.clear();
    blended.clear();
    lines.clear();
    linesOnTop.clear();
}

}  // namespace engine
