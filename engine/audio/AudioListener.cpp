/*
 * Keeps the master volume here and passes it on to the device only while one exists, with NaN
 * taken as silence.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"

namespace engine {

void AudioListener::SetVolume(float volume) {
    s_volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (AudioDevice* device = AudioDevice::IfAlive()) device->ApplyListenerVolume(s_volume);
}

}  // namespace engine
