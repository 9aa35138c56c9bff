#pragma once
// The ray-cast receiver of a canvas: while it is enabled, the graphics drawn by the canvas on its
// object (not those of a canvas below it) take part in the UI ray cast and so receive pointer events.

#include "engine/scene/Component.h"

namespace engine {

class GraphicRaycaster : public Component {};

}  // namespace engine
