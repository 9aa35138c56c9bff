#pragma once
// Opens, fronts, closes and destroys the game's screens by name. A screen's controller comes from
// the factory; its view is cloned from the template "Prefabs/UI/<name>" into one of the three canvases
// of "/UIRoot" the first time the screen shows, and both are kept for reuse. A showing screen's view
// is active and last among its canvas's children, and its controller is subscribed to the message
// bus; a hidden one is inactive and unsubscribed.
//
// Per name: absent -> opened (controller made, no view; a missing template leaves it here) ->
// showing <-> hidden -> destroyed (both dropped; the next show starts afresh). The trace records
// "screen shown" when a screen starts showing and "screen closed" when it stops (a show of a showing
// screen only brings it to the front and records nothing). Messages are logged with the tag "Vorn".
//
// Controllers dropped by a destroy are freed at the end of the frame, so a screen may destroy
// itself from its own button handler.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/Singleton.h"
#include "game/ui/EUICanvas.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIManager_GetUIClass.h"

namespace peckish {

class UIManager : public Singleton<UIManager> {
public:
    static constexpr const char* kLogTag = "Vorn";

    // Binds the scene: the canvases "BottomCanvas", "MiddleCanvas", "TopCanvas" and the camera of
    // "UICamera" under "/UIRoot", and the layers "UI" and "HideUI". What is missing is logged.
    void Initialize();

    void ShowGameUI(const std::string& UIName, const UIArgs& args = {});
    // The callback runs once the view is hidden; nothing happens for a screen that is not showing.
    void CloseGameUI(const std::string& UIName, UICallback callback = nullptr);
    // Closes a showing screen, then destroys its view and controller; a hidden one is left as it is.
    void DestoryGameUI(const std::string& UIName);
    void CloseAllGameUIInCanvas(EUICanvas canvas);
    void CloseAllGameUI();
    void DestroyAllGameUIInCanvas(EUICanvas canvas);
    void DestroyAllGameUI();

    // The recorded controller; when there is none, a new one from the factory, recorded (or null).
    UIBase* GetGameUI(const std::string& vName);

    bool IsTheUIShowing(const std::string& name) const;
    bool IsTheUICurrent(const std::string& name) const;
    bool IsUIOpened(const std::string& name) const;
    bool IsUILoad(const std::string& name) const;

    // The screen most recently brought to the front; none before the first show.
    const std::optional<std::string>& CurrentView_Name() const { return _currentView_Name; }
    int ShowingViewCount() const { return static_cast<int>(_showingView.size()); }
    // Names of the showing screens, in the order they were shown.
    const std::vector<std::string>& ShowingViews() const { return _showingView; }
    engine::Transform* BottomCanvas() const { return _bottomUITransform.get(); }
    engine::Transform* MiddleCanvas() const { return _midUITransform.get(); }
    engine::Transform* TopCanvas() const { return _topUITransform.get(); }
    engine::Camera* UICamera() const { return _uiCamera.get(); }
    engine::Transform* CanvasOf(EUICanvas canvas) const;
    // The loaded view of a screen, or null.
    engine::GameObject* GetView(const std::string& name) const;

    // ---- Steps of a show, and view helpers ----
    void LoadViewPerfab(const std::string& UIName, UIBase* uibase, const UIArgs& args);
    void DoShowGameUI(engine::GameObject* view, UIBase* ui, bool isNew, const UIArgs& args);
    // Gives the view a canvas and a ray-cast receiver of its own (unless it has a canvas), stretches
    // it over its parent at scale one and hides it.
    void SetUIRectTrans(engine::GameObject* view);
    void SetUIObjShow(engine::Transform* tran, bool show);
    // Layer "UI" or "HideUI" and the ray-cast receiver on or off, for the object and its descendants.
    void SetGameObjLayer(engine::Transform* tran, bool show);
    void PreloadUIObj() {}
    void JustLoadUIObj(const std::string& /*name*/, EUICanvas /*layer*/) {}

    // Forgets every screen and the scene binding, unsubscribing the showing controllers (a fresh
    // game in tests). Views stay in their world.
    void Reset();

    // The resource folder of the view templates.
    const std::string respath = "Prefabs/UI/";

private:
    template <class T>
    using Named = std::vector<std::pair<std::string, T>>;  // in the order names were added

    void RemoveShowing(const std::string& name);
    std::unique_ptr<UIBase> TakeController(const std::string& name);
    void Retire(std::unique_ptr<UIBase> controller);
    void DropView(const std::string& name);
    void LogWarning(const std::string& message) const;
    void LogError(const std::string& message) const;

    std::optional<std::string> _currentView_Name;
    Named<engine::Ref<engine::GameObject>> _mViewDic;
    Named<std::unique_ptr<UIBase>> _openedView;
    std::vector<std::string> _showingView;
    engine::Ref<engine::Transform> _bottomUITransform;
    engine::Ref<engine::Transform> _midUITransform;
    engine::Ref<engine::Transform> _topUITransform;
    engine::Ref<engine::Camera> _uiCamera;
    std::unique_ptr<UIManager_GetUIClass> _getUIClass;
    int _layerShow = -1;
    int _layerHide = -1;
};

}  // namespace peckish
