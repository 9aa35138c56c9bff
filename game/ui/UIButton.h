#pragma once
// The screens' button: the engine button with a tap sound name, an optional cool-down after each
// tap (its image stops catching taps for `CDTimer` seconds of game clock, on the scheduler), and
// hover and press notifications. The return key does not click it.

#include <functional>
#include <string>

#include "engine/ui/Button.h"

namespace peckish {

class UIButton : public engine::Button {
public:
    static constexpr const char* DEFAULT_BTN_SOUND = "click";

    std::function<void(bool)> onHover;  // true when the pointer enters, false when it leaves
    std::function<void(bool)> onPress;  // true when it goes down, false when it comes up

    template <class V>
    void Fields(V& v) {
        engine::Button::Fields(v);
        v("_cdTimer", _cdTimer);
    }

    // Seconds the button rests after a tap; 0 or less: no rest.
    float CDTimer() const { return _cdTimer; }
    void SetCDTimer(float value);

    void SetBtnNeedSound(bool needSound);
    void SetBtnSound(const std::string& sound, bool needSound);
    void AddSoundListener();
    void RemoveSoundListener();
    // The tap's sound: settles the name ("click" by default). No clip of that name ships, so nothing
    // is played.
    void PlaySound();
    void CDControl();
    void EnableBtnClick();

    const std::string& btnSound() const { return _btnSound; }
    bool hasSoundListener() const { return _hasAddListener; }
    bool hasCoolDownListener() const { return m_cdListener != 0; }

    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnSubmit(engine::BaseEventData& eventData) override;

    void Awake() override;
    void OnDestroy() override;

private:
    void AddCoolDownListener();
    void RemoveCoolDownListener();
    // The graphic whose ray-cast flag the cool-down switches: the button's image.
    engine::Graphic* TapGraphic() const;

    std::string _btnSound;
    bool _hasAddListener = false;
    float _cdTimer = 0;
    engine::UIEvent<>::ListenerId m_soundListener = 0;
    engine::UIEvent<>::ListenerId m_cdListener = 0;
};

}  // namespace peckish
