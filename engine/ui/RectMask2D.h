#pragma once
// Clips what is drawn below its object to its rectangle (as it lies on screen; a rotated one clips to
// its bounding box) and lets the pointer reach the graphics below it only inside that rectangle. The
// viewport of a scroll view has one.

#include "engine/scene/Behaviour.h"

namespace engine {

class RectMask2D : public Behaviour {};

}  // namespace engine
