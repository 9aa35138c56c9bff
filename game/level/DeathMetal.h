#pragma once
// Marks a dead-zone block. It has no behaviour: the block's layer, "DeadZone", is what kills the
// pecking bird.

#include "engine/scene/Behaviour.h"

namespace peckish {

class DeathMetal : public engine::Behaviour {};

}  // namespace peckish
