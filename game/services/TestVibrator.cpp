/*
 * Shows two slider values as text and sends them to the vibration plug-in as a duration and a
 * strength. Starting the test launches a coroutine that reads the sliders once and sends the same
 * shock repeatedly. The plug-in object is obtained on the first shock and kept.
 */
#include "game/services/TestVibrator.h"

#include <fmt/format.h>

#include "engine/io/Log.h"
#include "engine/scene/Reflect.h"

namespace peckish {

ENGINE_COMPONENT(TestVibrator);

namespace {

std::string SliderText(float value) {
    return fmt::format("{}", value);
}

}  // namespace

void TestVibrator::Start() {
    // The texts are filled once by hand, because the listeners below run only on later changes.
    if (slider_amplitude && text_sider_amplitude)
        text_sider_amplitude->text = SliderText(slider_amplitude->value());
    if (slider_milliseconds && text_sider_milliseconds)
        text_sider_milliseconds->text = SliderText(slider_milliseconds->value());
    if (slider_amplitude)
        slider_amplitude->onValueChanged.AddListener([this](float v) { OnValueChange_Sider_amplitude(v); });
    if (slider_milliseconds)
        slider_milliseconds->onValueChanged.AddListener(
            [this](float v) { OnValueChange_Sider_milliseconds(v); });
}

void TestVibrator::OnValueChange_Sider_amplitude(float value) {
    if (text_sider_amplitude) text_sider_amplitude->text = SliderText(value);
}

void TestVibrator::OnValueChange_Sider_milliseconds(float value) {
    if (text_sider_milliseconds) text_sider_milliseconds->text = SliderText(value);
}

void TestVibrator::StartVibrator() {
    // The running coroutine is stopped first, since two of them would count down the same
    // m_repeat.
    StopCoroutine(m_running);
    m_running = StartCoroutine(BuyAnimator());
}

engine::Routine TestVibrator::BuyAnimator() {
    int64_t milliseconds = slider_milliseconds ? static_cast<int64_t>(slider_milliseconds->value()) : 0;
    int32_t amplitude = slider_amplitude ? static_cast<int32_t>(slider_amplitude->value()) : 0;
    // One shock goes out at once and nine follow, so a full run sends ten over about 0.9 s. Moving
    // a slider meanwhile affects only the next run.
    m_repeat = 9;
    StartVibrator(milliseconds, amplitude);
    // Every 0.1 s while repeats are left; each one uses one up.
    while (m_repeat > 0) {
        co_await engine::WaitForSeconds{0.1f};
        --m_repeat;
        StartVibrator(milliseconds, amplitude);
    }
}

void TestVibrator::StartVibrator(int64_t time, int32_t amplitude) {
    // Set only on success, so after a failure each further shock tries again and logs again.
    if (!jo) {
        jc.emplace("VibratorActivity");
        engine::platform::JavaResult r = jc->CallStatic("getInstance", {engine::platform::JavaValue("Main")});
        if (!r.ok()) {
            engine::Log::Warning("VibratorActivity: " + r.error);
            return;
        }
        jo = r.object();
    }
    engine::platform::JavaResult r = jo->Call(
        "StartShock", {engine::platform::JavaValue::Long(time), engine::platform::JavaValue::Int(amplitude)});
    // Counts only the calls that the bridge reported as successful.
    if (r.ok()) ++m_shocks;
}

}  // namespace peckish
