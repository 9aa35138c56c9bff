#pragma once
// Plays one audio clip at a time on its scene object: volume, pitch, loop, mute, play on enable.
// Sounds are not placed in space: every source is heard at its volume. A source stops when its
// object is deactivated or the component disabled, and gives its device voice back then.
// With no output device the source still keeps time (see AudioDevice): isPlaying turns false once
// the clip's length has passed on the engine's real-time clock. While the world's application is
// paused every sound holds where it is (AudioPause).

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource final : public Component {
public:
    static constexpr float kMaxPitch = 3.0f;

    AudioSource() = default;
    ~AudioSource() override;

    template <class V>
    void Fields(V& v) {
        v("clip", m_clip);
        v("volume", m_volume);
        v("pitch", m_pitch);
        v("loop", m_loop);
        v("mute", m_mute);
        v("playOnAwake", m_playOnAwake);
    }
    void AfterFieldsLoaded();

    AudioClip* clip() const { return m_clip.get(); }
    const std::shared_ptr<AudioClip>& sharedClip() const { return m_clip.shared(); }
    // A new clip stops what was playing; null clears it.
    void SetClip(std::shared_ptr<AudioClip> clip);

    // 0 silent .. 1 the clip as recorded; clamped.
    float volume() const { return m_volume; }
    void SetVolume(float volume);
    // Playback speed and pitch together: 1 as recorded, 2 an octave up and twice as fast; clamped to
    // [0, kMaxPitch], where 0 holds the sound still.
    float pitch() const { return m_pitch; }
    void SetPitch(float pitch);
    bool loop() const { return m_loop; }
    void SetLoop(bool loop);
    // Silences the source without changing its volume; it plays on and keeps time.
    bool mute() const { return m_mute; }
    void SetMute(bool mute);
    // Play as soon as the source is enabled on an active object (each time it is).
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }

    // Starts the clip from its beginning (restarting it if it was playing). A source that is disabled
    // or on an inactive object does not play (a warning says so); one without a clip does nothing.
    void Play();
    void Stop();
    // Holds the playing sound where it is; UnPause goes on from there. A paused source is not playing.
    void Pause();
    void UnPause();
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the clip of the playing or paused sound; 0 when stopped.
    float time() const;
    // Moves the playing or paused sound to this point of the clip (clamped to the clip).
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Voice : uint8_t { None, Device, Silent };

    bool DeviceVoiceLive() const;
    void ApplyToDevice() const;
    void ReleaseVoice();
    // Silent voice: position in the clip on the engine clock, unwrapped.
    double SilentRawPosition() const;
    double SilentPosition() const;
    void SilentReanchor();

    AssetRef<AudioClip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    bool m_mute = false;
    bool m_playOnAwake = false;

    Voice m_voice = Voice::None;
    unsigned m_source = 0;
    uint32_t m_sourceGeneration = 0;
    bool m_silentRunning = false;  // started and not paused or stopped (it may have run to its end)
    bool m_silentPaused = false;
    double m_silentOffset = 0;  // seconds into the clip at m_silentAnchor
    double m_silentAnchor = 0;  // engine real-time clock reading
};

}  // namespace engine
