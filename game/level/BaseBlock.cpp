/*
 * Registers the ordinary crumbling block and logs each trigger contact; the crumbling itself is
 * left to CrumblingBlock.
 */
#include "game/level/BaseBlock.h"

#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Reflect.h"

namespace peckish {

ENGINE_COMPONENT(BaseBlock);

void BaseBlock::OnTriggerEnter(engine::Collider* other) {
    engine::Log::Info("trigger by " + other->gameObject()->name());
}

}  // namespace peckish
