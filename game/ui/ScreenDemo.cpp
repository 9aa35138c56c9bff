/*
 * Brings up what a single screen needs without the game controller, then ticks the scheduler every
 * frame. The screen's factory is registered before the show, which asks for it by name.
 */
#include "game/ui/ScreenDemo.h"

#include <any>

#include "engine/scene/Reflect.h"
#include "game/config/ConfigManager.h"
#include "game/core/MessageCenter.h"
#include "game/services/Scheduler.h"
#include "game/ui/ScreenDemoUI.h"
#include "game/ui/UIManager.h"

namespace peckish {

ENGINE_COMPONENT(ScreenDemo);

void ScreenDemo::Start() {
    ConfigManager& config = ConfigManager::Instance();
    if (!config.ConstStringData || !config.ConstStringDataCN) config.LoadConfig();
    MessageCenter& bus = MessageCenter::Instance();
    if (!bus.initialized()) bus.Initialize();
    UIManager_GetUIClass::Register(ScreenDemoUI::NAME, [] { return std::make_unique<ScreenDemoUI>(); });
    UIManager& ui = UIManager::Instance();
    ui.Initialize();
    // The page travels as an int inside std::any; OnShow casts to exactly that type and ignores
    // anything else.
    ui.ShowGameUI(ScreenDemoUI::NAME, {std::any(startPage)});
    if (UIBase* screen = ui.GetGameUI(ScreenDemoUI::NAME)) screen->ChangeLanguage(s_language);
}

void ScreenDemo::Update() {
    Scheduler::Instance().Update();
}

}  // namespace peckish
