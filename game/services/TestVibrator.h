#pragma once
// A test component for trying vibration durations and strengths with two sliders; the game's flow
// does not use it. Its vibrations ignore the player's switch.

#include <cstdint>
#include <optional>

#include "engine/platform/JavaClass.h"
#include "engine/platform/JavaObject.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace peckish {

class TestVibrator : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> slider_amplitude;
    engine::Ref<engine::Text> text_sider_amplitude;
    engine::Ref<engine::Slider> slider_milliseconds;
    engine::Ref<engine::Text> text_sider_milliseconds;

    void Start() override;
    void OnValueChange_Sider_amplitude(float value);
    void OnValueChange_Sider_milliseconds(float value);
    // Restarts the repeating test vibration.
    void StartVibrator();
    // One vibration, whatever the player's switch says.
    void StartVibrator(int64_t time, int32_t amplitude);

    int shocksSent() const { return m_shocks; }

    template <class V>
    void Fields(V& v) {
        v("slider_amplitude", slider_amplitude);
        v("text_sider_amplitude", text_sider_amplitude);
        v("slider_milliseconds", slider_milliseconds);
        v("text_sider_milliseconds", text_sider_milliseconds);
    }

private:
    engine::Routine BuyAnimator();

    std::optional<engine::platform::JavaClass> jc;
    std::optional<engine::platform::JavaObject> jo;
    engine::RoutineHandle m_running;
    int m_repeat = 0;
    int m_shocks = 0;
};

}  // namespace peckish
