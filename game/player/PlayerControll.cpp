#include "game/player/PlayerControll.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Reflect.h"

// Scaffolding: the declarations the screens and the game controller build against. Every operation
// is filled in with the player's implementation.

namespace peckish {

ENGINE_COMPONENT(PlayerControll);

void PlayerControll::InitPlayer() {}
void PlayerControll::PrepareLevel(int) {}
void PlayerControll::ClearScene() {}
void PlayerControll::LoadSkin(int) {}
bool PlayerControll::IsTouchedGUIObjects() const {
    return false;
}
float PlayerControll::CalculateForce() const {
    return 0;
}
void PlayerControll::ShapeByRot(float, float) {}
bool PlayerControll::TryFindTouchPoint(engine::RaycastHit&) {
    return false;
}
void PlayerControll::CreateHole(const engine::RaycastHit&) {}
void PlayerControll::HitOnWood(const engine::RaycastHit&) {}
void PlayerControll::HitOnStone(const engine::RaycastHit&) {}
void PlayerControll::HitOnDeadZone(const engine::RaycastHit&) {}
void PlayerControll::HitOnCrate(const engine::RaycastHit&) {}
void PlayerControll::OnBallLandFinal() {}
void PlayerControll::WaitGotoChest() {}
void PlayerControll::BonusUpdate() {}
engine::Routine PlayerControll::CoinShow() {
    co_return;
}
void PlayerControll::ShowCoin() {}
engine::Routine PlayerControll::AutoGetBonus() {
    co_return;
}
engine::Routine PlayerControll::GotoNextLevel() {
    co_return;
}
glm::vec3 PlayerControll::GetBallPosition() const {
    return glm::vec3(0.0f);
}
glm::vec3 PlayerControll::GetPlayerPosition() const {
    return glm::vec3(0.0f);
}
engine::Rigidbody* PlayerControll::GetBallBody() const {
    return nullptr;
}
void PlayerControll::OnGameFail() {}
void PlayerControll::OnCollideToCheckPointPlat(float) {}
void PlayerControll::ReduceYRot() {}
void PlayerControll::EndGameShow() {}

}  // namespace peckish
