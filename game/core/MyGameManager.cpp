#include "game/core/MyGameManager.h"

#include "engine/scene/Reflect.h"

// Scaffolding, filled in with the game controller's implementation.

namespace peckish {

ENGINE_COMPONENT(MyGameManager);

void MyGameManager::Awake() {
    MonoSingleton::Awake();
}
void MyGameManager::Start() {}
void MyGameManager::Update() {}
void MyGameManager::CreatePlayerGO(const glm::vec3&) {}
void MyGameManager::ReloadGameSkin() {}
void MyGameManager::SwitchBG(int) {}
int MyGameManager::CheckAndroidDeviceLevel() const {
    return 2;
}
void MyGameManager::OnLevelPassed() {}
void MyGameManager::OnLevelFailed() {}
void MyGameManager::GameADManager_eventAwardVideoCallBack(const std::string&) {}
void MyGameManager::OnGetCoinInGame() {}
void MyGameManager::OnBestScore() {}

}  // namespace peckish
