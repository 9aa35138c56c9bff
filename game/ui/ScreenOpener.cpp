/*
 * Shows a screen by name, first building the surroundings it needs if they are absent. Open
 * rejects unknown names before it touches the scene, then takes a missing bottom canvas as the
 * sign that start-up has not run. StartScreens prepares data, canvases and managers in turn and
 * ends by showing the HUD, after which Open closes the HUD or leaves it up, depending on the
 * screen.
 */
#include "game/ui/ScreenOpener.h"

#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "game/config/ConfigManager.h"
#include "game/core/MessageCenter.h"
#include "game/progress/PlayerData.h"
#include "game/services/SoundManager.h"
#include "game/ui/FailUI.h"
#include "game/ui/MainUI.h"
#include "game/ui/ScreenPreviewTicker.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIManager_GetUIClass.h"

namespace peckish {

bool ScreenOpener::IsKnown(const std::string& name) {
    return UIManager_GetUIClass::IsRegistered(name);
}

bool ScreenOpener::Open(engine::World& world, const std::string& name, std::string* error) {
    if (!IsKnown(name)) {
        if (error) *error = "no screen is called \"" + name + "\"";
        return false;
    }
    UIManager& ui = UIManager::Instance();
    if (!ui.BottomCanvas()) StartScreens(world);
    // This also closes the HUD that StartScreens has just shown. The fail screen is the exception,
    // as it lies over the HUD.
    if (name != MainUI::NAME && name != FailUI::NAME) ui.CloseGameUI(MainUI::NAME);
    ui.ShowGameUI(name);
    return true;
}

void ScreenOpener::StartScreens(engine::World& world) {
    // The managers' singletons are made on "Main" when the scene has none of its own.
    if (!world.Find("Main")) world.CreateObject("Main");
    ConfigManager& config = ConfigManager::Instance();
    if (!config.ConstStringData) config.LoadConfig();
    if (PlayerData* data = PlayerData::Instance()) data->LoadData();
    if (SoundManager* sound = SoundManager::Instance()) sound->Initialize();
    // The root has to exist before the UI manager's Initialize below, which binds to it.
    if (!world.Find("/UIRoot")) MakeUIRoot(world);
    world.CreateObject("ScreenPreviewTicker")->AddComponent<ScreenPreviewTicker>();
    UIManager& ui = UIManager::Instance();
    ui.Initialize();
    MessageCenter& bus = MessageCenter::Instance();
    if (!bus.initialized()) bus.Initialize();
    ui.ShowGameUI(MainUI::NAME);
}

void ScreenOpener::MakeUIRoot(engine::World& world) {
    engine::Layers& layers = engine::Layers::Project();
    // A negative result means that no layer has this name yet; a project that already defines
    // "HideUI" keeps its own number.
    if (layers.NameToLayer("HideUI") < 0) layers.SetName(31, "HideUI");
    engine::GameObject* root = world.CreateObject("UIRoot");
    root->SetLayer(engine::Layers::UI);
    // The canvases get sorting orders 0, 10 and 20, so each later name in the list draws above the
    // one before.
    int order = 0;
    for (const char* name : {"BottomCanvas", "MiddleCanvas", "TopCanvas"}) {
        engine::GameObject* go = world.CreateObject(name, root->transform());
        go->SetLayer(engine::Layers::UI);
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Canvas>()->sortingOrder = order;
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {540, 960};
        // 0.5 weighs the width and the height equally when the screen's shape differs from the 540
        // x 960 reference.
        scaler->matchWidthOrHeight = 0.5f;
        go->AddComponent<engine::GraphicRaycaster>();
        order += 10;
    }
    engine::GameObject* camera = world.CreateObject("UICamera", root->transform());
    camera->SetLayer(engine::Layers::UI);
    camera->transform()->SetLocalPosition({0, 0, -100});
    auto* lens = camera->AddComponent<engine::Camera>();
    // Clearing depth alone keeps the picture already drawn by cameras of lower depth, so the level
    // stays visible behind the screens.
    lens->SetClearFlags(engine::CameraClear::DepthOnly);
    lens->orthographic = true;
    // This camera draws the UI layer only, which is why the root and the canvases are put on it;
    // an object moved to "HideUI" drops out of its view.
    lens->cullingMask = 1u << engine::Layers::UI;
    lens->depth = 10;
}

}  // namespace peckish
