#include "game/player/CameraControll.h"

#include "engine/scene/Reflect.h"

// Scaffolding, filled in with the camera's implementation.

namespace peckish {

ENGINE_COMPONENT(CameraControll);

void CameraControll::Start() {}
void CameraControll::LateUpdate() {}
void CameraControll::StartFollow(engine::GameObject*) {}
void CameraControll::StopFollow() {}
void CameraControll::Win() {}
void CameraControll::Restart() {}
void CameraControll::GotoChest() {}

}  // namespace peckish
