/*
 * Passes a world's application pause on to the audio device, remembering its hold so that repeats
 * do nothing and destruction ends it.
 */
#include "engine/audio/AudioPause.h"

#include "engine/audio/AudioDevice.h"

namespace engine {

AudioPause::AudioPause(World& world) {
    if (world.applicationPaused()) ApplicationPause(true);
}

AudioPause::~AudioPause() {
    ApplicationPause(false);
}

void AudioPause::ApplicationPause(bool paused) {
    if (paused == m_holding) return;
    m_holding = paused;
    if (AudioDevice* device = AudioDevice::IfAlive()) device->SetPaused(paused);
}

}  // namespace engine
