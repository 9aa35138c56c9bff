/*
 * Hangs its extras on the engine button's onClick event: one listener settles the sound name,
 * another starts the cool-down, and a flag or an id keeps either from being registered twice. A
 * cool-down turns off the graphic's raycastTarget and sets a scheduler timer, whose callback
 * EnableBtnClick turns it back on. Awake attaches the listeners; OnDestroy detaches them and drops
 * the timer.
 */
#include "game/ui/UIButton.h"

#include "engine/scene/Reflect.h"
#include "engine/ui/UIImage.h"
#include "game/services/Scheduler.h"

namespace peckish {

ENGINE_COMPONENT(UIButton);

void UIButton::Awake() {
    engine::Button::Awake();
    AddSoundListener();
    // A value filled in through Fields does not pass through SetCDTimer, so its listener is
    // attached here.
    if (_cdTimer > 0) AddCoolDownListener();
}

void UIButton::OnDestroy() {
    RemoveSoundListener();
    RemoveCoolDownListener();
    // A pending timer is bound to this object and must not fire after it is gone.
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind<&UIButton::EnableBtnClick>(this));
    engine::Button::OnDestroy();
}

void UIButton::SetCDTimer(float value) {
    // The listener changes only when the value crosses zero: 0 to 2 attaches it, 2 to 3 just
    // alters the length, 3 to 0 detaches it.
    if (value > 0 && _cdTimer <= 0) AddCoolDownListener();
    if (value <= 0 && _cdTimer > 0) RemoveCoolDownListener();
    _cdTimer = value;
}

void UIButton::AddCoolDownListener() {
    if (m_cdListener == 0) m_cdListener = onClick.AddListener([this] { CDControl(); });
}

void UIButton::RemoveCoolDownListener() {
    if (m_cdListener != 0) onClick.RemoveListener(m_cdListener);
    m_cdListener = 0;
}

void UIButton::SetBtnNeedSound(bool needSound) {
    if (needSound) {
        AddSoundListener();
    } else {
        RemoveSoundListener();
    }
}

void UIButton::SetBtnSound(const std::string& sound, bool needSound) {
    if (!sound.empty()) _btnSound = sound;
    SetBtnNeedSound(needSound);
}

void UIButton::AddSoundListener() {
    if (_hasAddListener) return;
    m_soundListener = onClick.AddListener([this] { PlaySound(); });
    _hasAddListener = true;
}

void UIButton::RemoveSoundListener() {
    if (!_hasAddListener) return;
    onClick.RemoveListener(m_soundListener);
    m_soundListener = 0;
    _hasAddListener = false;
}

void UIButton::PlaySound() {
    if (_btnSound.empty()) _btnSound = DEFAULT_BTN_SOUND;
}

engine::Graphic* UIButton::TapGraphic() const {
    if (engine::UIImage* img = image()) return img;
    return targetGraphic.get();
}

void UIButton::CDControl() {
    if (engine::Graphic* g = TapGraphic()) g->raycastTarget = false;
    const OnScheduler enable = OnScheduler::Bind<&UIButton::EnableBtnClick>(this);
    // Dropping the earlier timer first makes the rest count from the latest tap.
    Scheduler::Instance().RemoveTimer(enable);
    Scheduler::Instance().AddTimer(_cdTimer, false, enable);
}

void UIButton::EnableBtnClick() {
    if (engine::Graphic* g = TapGraphic()) g->raycastTarget = true;
}

void UIButton::OnPointerEnter(engine::PointerEventData& eventData) {
    engine::Button::OnPointerEnter(eventData);
    if (onHover) onHover(true);
}

void UIButton::OnPointerExit(engine::PointerEventData& eventData) {
    engine::Button::OnPointerExit(eventData);
    if (onHover) onHover(false);
}

void UIButton::OnPointerDown(engine::PointerEventData& eventData) {
    engine::Button::OnPointerDown(eventData);
    if (onPress) onPress(true);
}

void UIButton::OnPointerUp(engine::PointerEventData& eventData) {
    engine::Button::OnPointerUp(eventData);
    if (onPress) onPress(false);
}

void UIButton::OnSubmit(engine::BaseEventData& /*eventData*/) {
    // The return key does not click the game's buttons.
}

}  // namespace peckish
