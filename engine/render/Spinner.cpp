/*
 * Scales the turning rate by delta time, so speed does not depend on frame rate.
 */
#include "engine/render/Spinner.h"

#include "engine/io/Time.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Transform.h"

namespace engine {

ENGINE_COMPONENT(Spinner);

void Spinner::Update() {
    transform()->Rotate(degreesPerSecond * Time::deltaTime());
}

}  // namespace engine
