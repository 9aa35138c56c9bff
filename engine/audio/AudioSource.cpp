/*
 * Plays one clip through either of two voices, chosen afresh by each Play: a pooled OpenAL source,
 * or a silent one that only keeps time. For a device voice, OpenAL is asked for state and
 * position. A silent voice works them out from an offset, the clock reading at which that offset
 * held (the anchor) and the pitch. The device can be closed between any two calls, so
 * DeviceVoiceLive is checked before the source id is used.
 */
#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioPause.h"
#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

ENGINE_COMPONENT(AudioSource);

namespace {

// NaN is caught first because std::clamp would hand it back unchanged.
float ClampVolume(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
float ClampPitch(float p) {
    return std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, AudioSource::kMaxPitch);
}

// The real-time clock, standing still while the application is paused.
double Now() {
    // IfAlive rather than Get, so that reading the clock neither creates the device nor touches a
    // destroyed one.
    const AudioDevice* device = AudioDevice::IfAlive();
    return device ? device->clock() : Time::realtimeAsDouble();
}

}  // namespace

AudioSource::~AudioSource() {
    if (m_voice == Voice::Device && m_source != 0) {
        AudioDevice* device = AudioDevice::IfAlive();
        // An id from an older generation may by now name a source that someone else holds, so it
        // is dropped without a release.
        if (device && m_sourceGeneration == device->generation()) device->ReleaseSource(m_source);
    }
}

void AudioSource::AfterFieldsLoaded() {
    // Loading writes the fields without passing through the setters, so their limits are applied
    // here.
    m_volume = ClampVolume(m_volume);
    m_pitch = ClampPitch(m_pitch);
    ApplyToDevice();
}

// ---- Properties ----------------------------------------------------------------------------------

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again lets it play on; a null clip always stops the sound.
    if (clip && clip.get() == m_clip.get()) return;
    Stop();
    // The buffer comes off before m_clip lets go of the old clip, since OpenAL will not delete an
    // attached buffer. Stop has to run first, as a playing or paused source refuses a buffer
    // change.
    if (DeviceVoiceLive()) alSourcei(m_source, AL_BUFFER, 0);
    m_clip = clip ? AssetRef<AudioClip>(std::move(clip)) : AssetRef<AudioClip>();
}

void AudioSource::SetVolume(float volume) {
    m_volume = ClampVolume(volume);
    ApplyToDevice();
}

void AudioSource::SetPitch(float pitch) {
    // Time already played is banked at the old pitch. After 2 s at pitch 1, a change to 2 would
    // otherwise move the position from 2 s to 4 s at once.
    SilentReanchor();
    m_pitch = ClampPitch(pitch);
    ApplyToDevice();
}

void AudioSource::SetLoop(bool loop) {
    // Must run under the old loop setting. A looping 3 s clip at raw position 7 is folded to 1, so
    // with looping turned off it plays its last 2 s instead of counting as finished.
    SilentReanchor();
    m_loop = loop;
    ApplyToDevice();
}

void AudioSource::SetMute(bool mute) {
    m_mute = mute;
    ApplyToDevice();
}

// ---- Playback ------------------------------------------------------------------------------------

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Tagged(LogType::Warning, "audio",
                    "cannot play a disabled audio source" +
                        (gameObject() ? " on \"" + gameObject()->Path() + "\"" : std::string()));
        return;
    }
    AudioClip* clip = m_clip.get();
    if (!clip) return;
    AudioDevice& device = AudioDevice::Get();
    if (device.EnsureOpen()) {
        // A source still live from an earlier Play is kept; a new one is taken only when there is
        // none or its output was closed.
        if (!DeviceVoiceLive()) {
            m_source = device.AcquireSource();
            m_sourceGeneration = device.generation();
        }
        const unsigned buffer = m_source != 0 ? clip->DeviceBuffer() : 0;
        if (buffer != 0) {
            // Set before ApplyToDevice, which does nothing for any other voice.
            m_voice = Voice::Device;
            m_silentRunning = m_silentPaused = false;
            alSourceStop(m_source);
            alSourcei(m_source, AL_BUFFER, static_cast<ALint>(buffer));
            ApplyToDevice();
            alSourcePlay(m_source);
            return;
        }
        // No voice or buffer to be had: keep time silently, as with no device at all.
        if (m_source != 0) device.ReleaseSource(m_source);
        m_source = 0;
    }
    m_voice = Voice::Silent;
    m_silentRunning = true;
    m_silentPaused = false;
    m_silentOffset = 0;
    m_silentAnchor = Now();
}

// The device source stays with this component for the next Play; only ReleaseVoice or the
// destructor gives it back.
void AudioSource::Stop() {
    if (DeviceVoiceLive()) alSourceStop(m_source);
    m_silentRunning = m_silentPaused = false;
    m_silentOffset = 0;
}

void AudioSource::Pause() {
    if (m_voice == Voice::Device) {
        if (isPlaying()) alSourcePause(m_source);
    } else if (m_voice == Voice::Silent && isPlaying()) {
        // Read before m_silentRunning is cleared, because a stopped count returns the old offset
        // alone.
        m_silentOffset = SilentPosition();
        m_silentRunning = false;
        m_silentPaused = true;
    }
}

void AudioSource::UnPause() {
    if (m_voice == Voice::Device) {
        if (isPaused()) alSourcePlay(m_source);
    } else if (m_voice == Voice::Silent && m_silentPaused) {
        m_silentPaused = false;
        m_silentRunning = true;
        // Counting restarts from now, so the time spent paused is not added to the offset.
        m_silentAnchor = Now();
    }
}

bool AudioSource::isPlaying() const {
    if (m_voice == Voice::Device) {
        if (!DeviceVoiceLive()) return false;
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    // Nothing signals the end of a silent sound; it is found by comparison. A 2 s clip at pitch
    // 0.5 anchored at 10 s has raw position 1.5 at 13 s and ends at 14 s. The flag stays set after
    // that, so it does not by itself mean playing.
    if (m_voice == Voice::Silent && m_silentRunning && m_clip.get())
        return m_loop || SilentRawPosition() < m_clip.get()->length();
    return false;
}

bool AudioSource::isPaused() const {
    if (m_voice == Voice::Device) {
        if (!DeviceVoiceLive()) return false;
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        return state == AL_PAUSED;
    }
    return m_voice == Voice::Silent && m_silentPaused;
}

float AudioSource::time() const {
    if (m_voice == Voice::Device) {
        if (!DeviceVoiceLive()) return 0.0f;
        ALfloat seconds = 0;
        alGetSourcef(m_source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    if (m_voice == Voice::Silent && (isPlaying() || m_silentPaused))
        return static_cast<float>(SilentPosition());
    return 0.0f;
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* clip = m_clip.get();
    if (!clip || std::isnan(seconds)) return;
    // A 2 s clip is limited to 1.999999, which keeps a silent voice just short of its end and so
    // still playing. The inner max keeps the upper bound from falling below 0 for an empty clip,
    // as std::clamp needs ordered bounds.
    const double at = std::clamp(static_cast<double>(seconds), 0.0, std::max(0.0, clip->length() - 1e-6));
    if (m_voice == Voice::Device) {
        if (DeviceVoiceLive() && (isPlaying() || isPaused()))
            alSourcef(m_source, AL_SEC_OFFSET, static_cast<float>(at));
    } else if (m_voice == Voice::Silent && (isPlaying() || m_silentPaused)) {
        // While paused only the offset counts; UnPause sets the anchor anew.
        m_silentOffset = at;
        m_silentAnchor = Now();
    }
}

// ---- Lifecycle -----------------------------------------------------------------------------------

void AudioSource::OnEnable() {
    if (World* w = world()) w->GetSystem<AudioPause>();  // the world's pause holds the sound
    if (m_playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // A paused position is lost too: enabling the source again can only start the clip from its
    // beginning.
    Stop();
    ReleaseVoice();
}

// ---- Voices --------------------------------------------------------------------------------------

bool AudioSource::DeviceVoiceLive() const {
    if (m_source == 0) return false;
    const AudioDevice* device = AudioDevice::IfAlive();
    return device && device->audible() && m_sourceGeneration == device->generation();
}

void AudioSource::ApplyToDevice() const {
    // Without a live device voice the new values rest in the fields until Play applies them.
    if (m_voice != Voice::Device || !DeviceVoiceLive()) return;
    alSourcef(m_source, AL_GAIN, m_mute ? 0.0f : m_volume);
    // The device takes no zero pitch; the smallest step it can hold keeps the sound as good as still.
    alSourcef(m_source, AL_PITCH, std::max(m_pitch, 1.0f / 4096.0f));
    alSourcei(m_source, AL_LOOPING, m_loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::ReleaseVoice() {
    if (DeviceVoiceLive()) AudioDevice::Get().ReleaseSource(m_source);
    m_source = 0;
    m_voice = Voice::None;
    m_silentRunning = m_silentPaused = false;
    m_silentOffset = 0;
}

// Seconds of clip played, neither folded by looping nor capped at the length, so that isPlaying
// can see when the end has been passed.
double AudioSource::SilentRawPosition() const {
    if (!m_silentRunning) return m_silentOffset;
    return m_silentOffset + std::max(0.0, Now() - m_silentAnchor) * m_pitch;
}

double AudioSource::SilentPosition() const {
    const AudioClip* clip = m_clip.get();
    const double length = clip ? clip->length() : 0.0;
    const double raw = SilentRawPosition();
    if (length <= 0) return 0.0;
    // With a 3 s clip and raw position 7, looping gives 1 and a single play gives 3.
    return m_loop ? std::fmod(raw, length) : std::min(raw, length);
}

void AudioSource::SilentReanchor() {
    if (m_voice != Voice::Silent || !m_silentRunning) return;
    // Without this, turning on looping long after a single play had ended would bring the sound
    // back to life.
    if (!isPlaying()) {  // ran to its end: stopped, as a device voice would be
        m_silentRunning = false;
        m_silentOffset = 0;
        return;
    }
    m_silentOffset = SilentPosition();
    m_silentAnchor = Now();
}

}  // namespace engine
