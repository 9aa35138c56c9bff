#pragma once
// The base of every screen controller: the screen's behaviour, bound to its view (a clone of the
// screen's template) when the UI manager first shows it. The manager calls the virtual operations
// through the fixed sequences below; a controller is also a bus observer while its screen shows.
//
// A screen is two classes: `<Name>Base` binds the view's widgets by child path in OnInitialize and
// names the canvas, `<Name>` holds the behaviour and the constant NAME.

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/io/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/EAppLanguage.h"
#include "game/core/IObserver.h"
#include "game/ui/EUICanvas.h"

namespace peckish {

// What a show hands to the controller's OnShow (every caller in the game passes none).
using UIArgs = std::vector<std::any>;
// A completion without arguments; may be empty.
using UICallback = std::function<void()>;

class UIBase : public IObserver {
public:
    static constexpr const char* NAME = "UIBase";

    ~UIBase() override = default;

    // ---- Virtual operations, with the base behaviour ----
    virtual EUICanvas GetUICanvas() { return EUICanvas::Middle; }
    virtual void DoShowAnimation() {}
    // No animation: the callback runs at once (when set).
    virtual void DoCloseAnimation(UICallback callback) {
        if (callback) callback();
    }
    // `uiRoot` is the transform of the view.
    virtual void OnInitialize(engine::Transform* /*uiRoot*/) {}
    virtual void OnShow(const UIArgs& /*paras*/) {}
    virtual void OnClose() {}
    virtual void OnDestory() {}
    virtual void OnChangeLanguage(EAppLanguage /*language*/) {}
    void OnRegister() override {}
    void OnRemove() override {}
    // None: the screen subscribes to nothing.
    std::optional<std::vector<uint32_t>> NotificationRegister() override { return std::nullopt; }
    void NotificationHandle(uint32_t /*msgID*/, const Payload& /*content*/) override {}
    virtual void BindingBtnEvent() {}

    // ---- The fixed sequences the UI manager runs ----
    // OnInitialize, then BindingBtnEvent.
    void InitializeUI(engine::Transform* uiRoot);
    // DoShowAnimation, then OnShow.
    void ShowUI(const UIArgs& paras);
    // OnClose, then DoCloseAnimation with the callback.
    void CloseUI(UICallback callback);
    // OnDestory.
    void DestoryUI();
    // OnChangeLanguage.
    void ChangeLanguage(EAppLanguage language);

protected:
    // The component T on the object at `path` below the view ("Progress/left/Text"; "" is the view
    // itself), or null with a logged error naming the path: what a screen's base binds its widgets with.
    template <class T>
    static T* FindWidget(engine::Transform* uiRoot, std::string_view path) {
        engine::Transform* node = uiRoot;
        if (node && !path.empty()) node = node->Find(path);
        T* widget = nullptr;
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            widget = node ? node->gameObject() : nullptr;
        } else {
            widget = node ? node->gameObject()->GetComponent<T>() : nullptr;
        }
        if (!widget) LogMissingWidget(uiRoot, path);
        return widget;
    }

private:
    static void LogMissingWidget(engine::Transform* uiRoot, std::string_view path);
};

}  // namespace peckish
