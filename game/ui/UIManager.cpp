/*
 * Keeps three records by screen name in step: loaded views, controllers and the names now showing.
 * A show finds or makes the first two and ends in DoShowGameUI, which activates the view, runs the
 * controller's hooks and then subscribes it to the message bus. A close unsubscribes, drops the
 * name and leaves hiding the view to a completion that the controller runs when its closing
 * animation is over. A destroy is a close whose callback drops the records and hands the
 * controller to RetiredScreens. Initialize has to come before a show, since it finds the canvases.
 */
#include "game/ui/UIManager.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Trace.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "game/core/MessageCenter.h"
#include "game/ui/CommonFunction.h"

namespace peckish {

namespace {

// Controllers dropped during a frame, freed at its end (after the scene's deferred destruction), so
// that a controller is never freed while one of its own handlers runs.
class RetiredScreens final : public engine::WorldSystem {
public:
    explicit RetiredScreens(engine::World&) {}
    void Hold(std::unique_ptr<UIBase> controller) { m_held.push_back(std::move(controller)); }
    void EndFrame() override {
        // The list is emptied before the controllers die, so one retired by a destructor joins a
        // fresh list and waits for the next frame's end.
        std::vector<std::unique_ptr<UIBase>> done;
        done.swap(m_held);
    }

private:
    std::vector<std::unique_ptr<UIBase>> m_held;
};

// Linear search by name in a list of pairs; gives the list's end when the name is absent.
template <class List>
auto FindNamed(List& list, const std::string& name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
}

}  // namespace

// ---- Scene binding -------------------------------------------------------------------------------

void UIManager::Initialize() {
    engine::World* world = engine::World::Current();
    engine::GameObject* root = world ? world->Find("/UIRoot") : nullptr;
    if (!root) LogError("Initialize: the scene has no /UIRoot; screens have no canvas to live in");
    // Without a root the lookup stays silent, because the missing root has already been logged
    // once.
    auto child = [&](const char* name) -> engine::Transform* {
        if (!root) return nullptr;
        engine::Transform* t = root->transform()->Find(name);
        if (!t) LogError(std::string("Initialize: /UIRoot has no ") + name);
        return t;
    };
    _bottomUITransform = child("BottomCanvas");
    _midUITransform = child("MiddleCanvas");
    _topUITransform = child("TopCanvas");
    engine::Transform* camera = child("UICamera");
    _uiCamera = camera ? camera->gameObject()->GetComponent<engine::Camera>() : nullptr;
    if (camera && !_uiCamera) LogError("Initialize: /UIRoot/UICamera has no camera");
    const engine::Layers& layers = engine::Layers::Project();
    _layerShow = layers.NameToLayer("UI");
    _layerHide = layers.NameToLayer("HideUI");
    if (_layerShow < 0 || _layerHide < 0)
        LogWarning("Initialize: the layers UI and HideUI are not both defined");
    _getUIClass = std::make_unique<UIManager_GetUIClass>();
}

engine::Transform* UIManager::CanvasOf(EUICanvas canvas) const {
    switch (canvas) {
        case EUICanvas::Top:
            return TopCanvas();
        case EUICanvas::Middle:
            return MiddleCanvas();
        case EUICanvas::Bottom:
            return BottomCanvas();
    }
    // Reached only by a value outside the three cases above.
    return MiddleCanvas();
}

// ---- Show ----------------------------------------------------------------------------------------

void UIManager::ShowGameUI(const std::string& UIName, const UIArgs& args) {
    DropView(UIName);  // only when its object is gone (a scene load took it): then it counts as none
    engine::GameObject* view = GetView(UIName);
    auto recorded = FindNamed(_openedView, UIName);
    UIBase* ui = recorded != _openedView.end() ? recorded->second.get() : nullptr;
    if (!view) {
        // A controller without a view remains when a scene load took the view, or when an earlier
        // show found no template. It was set up for widgets that no longer exist, or never set up
        // at all, so it is dropped and a new one is made.
        if (ui) {
            LogWarning("The conflict in viewDic&uiDic.Skip...");
            // A controller still on the bus must not stay there once it is dropped.
            if (IsTheUIShowing(UIName)) MessageCenter::Instance().RemoveObserver(ui);
            std::unique_ptr<UIBase> old = TakeController(UIName);
            old->DestoryUI();
            Retire(std::move(old));
        }
        // If the name stayed listed, DoShowGameUI would take the new view for a showing one and
        // return before activating and initializing it.
        RemoveShowing(UIName);
        ui = GetGameUI(UIName);
        if (!ui) {
            LogError("The name of the UIClass [ " + UIName + " ] is not exist");
            return;
        }
        LoadViewPerfab(UIName, ui, args);
        return;
    }
    // Both halves exist, so the screen was set up before: it is shown again without a second
    // InitializeUI.
    if (ui) {
        DoShowGameUI(view, ui, false, args);
        return;
    }
    ui = GetGameUI(UIName);
    if (!ui) {
        LogError("The name of the UIClass [ " + UIName + " ] is not exist");
        return;
    }
    // The new controller still needs InitializeUI, which DoShowGameUI skips for a name that is
    // listed as showing.
    RemoveShowing(UIName);
    DoShowGameUI(view, ui, true, args);
}

// Clones the template into the controller's canvas, records the view and shows it as new. When a
// step fails, the controller made by ShowGameUI stays recorded without a view, and the next show
// replaces it.
void UIManager::LoadViewPerfab(const std::string& UIName, UIBase* uibase, const UIArgs& args) {
    std::shared_ptr<engine::Template> source = engine::Resources::Load<engine::Template>(respath + UIName);
    if (!source || !source->root()) {
        LogError("The Game view/ui [ " + UIName + " ] is not exist");
        return;
    }
    engine::Transform* canvas = CanvasOf(uibase->GetUICanvas());
    engine::GameObject* view = CommonFunction::InstantiateGameObject(source->root(), canvas);
    if (!view) {
        LogError("The Game view/ui [ " + UIName + " ] cannot be made: there is no scene");
        return;
    }
    // The name is the key: DoShowGameUI reads it back from the view to update the records.
    view->SetName(UIName);
    SetUIRectTrans(view);
    if (!IsUILoad(UIName)) _mViewDic.emplace_back(UIName, engine::Ref<engine::GameObject>(view));
    DoShowGameUI(view, uibase, true, args);
}

// Common end of the show paths. The view's name and the controller's record must agree, since the
// subscription at the end looks the controller up by that name.
void UIManager::DoShowGameUI(engine::GameObject* view, UIBase* ui, bool isNew, const UIArgs& args) {
    if (!view || !ui) return;
    view->transform()->SetAsLastSibling();
    const std::string name = view->name();
    _currentView_Name = name;
    // The arguments are not passed on in this case, and OnShow does not run again.
    if (IsTheUIShowing(name)) return;  // only brought to the front
    SetUIObjShow(view->transform(), true);
    // The name is listed before the hooks run, so that a CloseGameUI called from OnShow finds the
    // screen showing and takes effect.
    _showingView.push_back(name);
    engine::Trace::Write("screen shown", {{"name", name}});
    if (isNew) ui->InitializeUI(view->transform());
    ui->ShowUI(args);
    // A screen that closed or destroyed itself while showing is not subscribed.
    auto recorded = FindNamed(_openedView, name);
    // Comparing the pointer also covers a screen that was destroyed and opened again inside its
    // own hook: the record then holds another controller, and this one must stay off the bus.
    if (IsTheUIShowing(name) && recorded != _openedView.end() && recorded->second.get() == ui)
        MessageCenter::Instance().RegisterObserver(ui);
}

void UIManager::SetUIRectTrans(engine::GameObject* view) {
    if (!view) return;
    if (!view->GetComponent<engine::Canvas>()) {
        view->AddComponent<engine::Canvas>();
        view->AddComponent<engine::GraphicRaycaster>();
    }
    engine::Transform* t = view->transform();
    t->SetLocalScale(glm::vec3(1.0f));
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalPosition(glm::vec3(0.0f));
    engine::RectTransform* rect = view->GetComponent<engine::RectTransform>();
    if (!rect) rect = view->AddComponent<engine::RectTransform>();
    rect->StretchOverParent();
    // The view starts hidden; DoShowGameUI activates it.
    view->SetActive(false);
}

// ---- Close and destroy ---------------------------------------------------------------------------

void UIManager::CloseGameUI(const std::string& UIName, UICallback callback) {
    if (!IsTheUIShowing(UIName)) return;
    UIBase* ui = GetGameUI(UIName);
    // Unsubscribing first keeps bus messages away from the controller while its closing animation
    // runs.
    if (ui) MessageCenter::Instance().RemoveObserver(ui);
    // The name goes before the hooks run, so a second close during the animation returns at the
    // top, and a show during it counts as a new show.
    RemoveShowing(UIName);
    UICallback completion = [this, UIName, callback = std::move(callback)] {
        // The caller's callback is skipped as well, so a destroy that waits on the animation does
        // not take down a screen that was reopened.
        if (IsTheUIShowing(UIName)) return;  // shown again meanwhile
        // The view is looked up again by name, as it may have gone since the close began.
        if (engine::GameObject* view = GetView(UIName)) SetUIObjShow(view->transform(), false);
        RemoveShowing(UIName);
        if (callback) callback();
    };
    if (ui) {
        ui->CloseUI(std::move(completion));
    } else {
        completion();
    }
}

void UIManager::DestoryGameUI(const std::string& UIName) {
    if (!GetView(UIName)) {
        LogWarning("The _mViewDic doesn't contain GameObject [ " + UIName + " ].");
        return;
    }
    CloseGameUI(UIName, [this, UIName] {
        // The controller leaves the records before its OnDestory runs, and is retired rather than
        // freed because this may be running inside one of its own handlers.
        if (std::unique_ptr<UIBase> controller = TakeController(UIName)) {
            controller->DestoryUI();
            Retire(std::move(controller));
        }
        // The pointer is fetched before the entry is erased, because Destroy below still needs it.
        engine::GameObject* view = GetView(UIName);
        auto entry = FindNamed(_mViewDic, UIName);
        if (entry != _mViewDic.end()) _mViewDic.erase(entry);
        if (view && view->world()) view->world()->Destroy(view);
    });
}

void UIManager::CloseAllGameUIInCanvas(EUICanvas canvas) {
    engine::Transform* parent = CanvasOf(canvas);
    // A copy is walked because CloseGameUI erases from _showingView. A screen closed meanwhile by
    // another one's hook is harmless: its close returns at once.
    const std::vector<std::string> names = _showingView;
    for (const std::string& name : names) {
        engine::GameObject* view = GetView(name);
        // A canvas that was not bound matches no view, so nothing is closed.
        if (parent && view && view->transform()->parent() == parent) CloseGameUI(name);
    }
}

void UIManager::CloseAllGameUI() {
    const std::vector<std::string> names = _showingView;
    for (const std::string& name : names)
        CloseGameUI(name);
}

void UIManager::DestroyAllGameUIInCanvas(EUICanvas canvas) {
    engine::Transform* parent = CanvasOf(canvas);
    // Names are collected first, since a destroy can erase from _mViewDic and would upset a loop
    // over it.
    std::vector<std::string> names;
    for (const auto& [name, view] : _mViewDic) {
        if (parent && view && view->transform()->parent() == parent) names.push_back(name);
    }
    for (const std::string& name : names)
        DestoryGameUI(name);
}

void UIManager::DestroyAllGameUI() {
    std::vector<std::string> names;
    for (const auto& entry : _mViewDic)
        names.push_back(entry.first);
    for (const std::string& name : names)
        DestoryGameUI(name);
}

// ---- Lookups -------------------------------------------------------------------------------------

UIBase* UIManager::GetGameUI(const std::string& vName) {
    auto recorded = FindNamed(_openedView, vName);
    if (recorded != _openedView.end()) return recorded->second.get();
    // The factory is made here when Initialize has not run, or after a Reset.
    if (!_getUIClass) _getUIClass = std::make_unique<UIManager_GetUIClass>();
    std::unique_ptr<UIBase> made = _getUIClass->GetUIClass(vName);
    if (!made) return nullptr;
    UIBase* raw = made.get();
    _openedView.emplace_back(vName, std::move(made));
    return raw;
}

// An entry whose object is gone gives null, just like a missing entry, so IsUILoad is false for
// both.
engine::GameObject* UIManager::GetView(const std::string& name) const {
    auto entry =
        std::find_if(_mViewDic.begin(), _mViewDic.end(), [&](const auto& e) { return e.first == name; });
    return entry != _mViewDic.end() ? entry->second.get() : nullptr;
}

bool UIManager::IsTheUIShowing(const std::string& name) const {
    return std::find(_showingView.begin(), _showingView.end(), name) != _showingView.end();
}

bool UIManager::IsTheUICurrent(const std::string& name) const {
    // Closing a screen does not clear the name, so a hidden screen can still be the current one.
    return _currentView_Name && *_currentView_Name == name;
}

bool UIManager::IsUIOpened(const std::string& name) const {
    return std::any_of(_openedView.begin(), _openedView.end(),
                       [&](const auto& e) { return e.first == name; });
}

bool UIManager::IsUILoad(const std::string& name) const {
    return GetView(name) != nullptr;
}

// ---- View helpers --------------------------------------------------------------------------------

void UIManager::SetUIObjShow(engine::Transform* tran, bool show) {
    if (tran) tran->gameObject()->SetActive(show);
}

void UIManager::SetGameObjLayer(engine::Transform* tran, bool show) {
    if (!tran) return;
    engine::GameObject* go = tran->gameObject();
    const int layer = show ? _layerShow : _layerHide;
    // A negative number means the project lacks that layer; the object then keeps its own, while
    // the receiver is still switched.
    if (layer >= 0) go->SetLayer(layer);
    if (auto* receiver = go->GetComponent<engine::GraphicRaycaster>()) receiver->SetEnabled(show);
    for (engine::Transform* child : tran->children())
        SetGameObjLayer(child, show);
}

// ---- Book-keeping --------------------------------------------------------------------------------

void UIManager::Reset() {
    // The observers have to leave the bus while the controllers are alive, because clearing
    // _openedView below frees them. Their OnDestory is not called here.
    for (const std::string& name : _showingView) {
        auto recorded = FindNamed(_openedView, name);
        if (recorded != _openedView.end()) MessageCenter::Instance().RemoveObserver(recorded->second.get());
    }
    _currentView_Name.reset();
    _mViewDic.clear();
    _openedView.clear();
    _showingView.clear();
    _bottomUITransform = nullptr;
    _midUITransform = nullptr;
    _topUITransform = nullptr;
    _uiCamera = nullptr;
    _getUIClass.reset();
    _layerShow = -1;
    _layerHide = -1;
}

void UIManager::RemoveShowing(const std::string& name) {
    auto it = std::find(_showingView.begin(), _showingView.end(), name);
    // A name that is not listed leaves no trace line, so callers may use this without checking
    // first.
    if (it == _showingView.end()) return;
    _showingView.erase(it);
    engine::Trace::Write("screen closed", {{"name", name}});
}

std::unique_ptr<UIBase> UIManager::TakeController(const std::string& name) {
    auto recorded = FindNamed(_openedView, name);
    if (recorded == _openedView.end()) return nullptr;
    // Ownership moves out before the entry is erased, so the erase does not free the controller;
    // the caller decides when it dies.
    std::unique_ptr<UIBase> controller = std::move(recorded->second);
    _openedView.erase(recorded);
    return controller;
}

void UIManager::Retire(std::unique_ptr<UIBase> controller) {
    if (!controller) return;
    if (engine::World* world = engine::World::Current()) {
        world->GetSystem<RetiredScreens>().Hold(std::move(controller));
    }
    // Without a world no frame is running: the controller is freed here.
}

void UIManager::DropView(const std::string& name) {
    auto entry = FindNamed(_mViewDic, name);
    // An entry with a live object is kept, so calling this before a show never loses a usable
    // view.
    if (entry != _mViewDic.end() && !entry->second) _mViewDic.erase(entry);
}

void UIManager::LogWarning(const std::string& message) const {
    engine::Log::Tagged(engine::LogType::Warning, kLogTag, message);
}

void UIManager::LogError(const std::string& message) const {
    engine::Log::Tagged(engine::LogType::Error, kLogTag, message);
}

}  // namespace peckish
