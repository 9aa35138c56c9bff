#pragma once
// Plays the game's sound effects and an optional looping background music on a pool of audio
// sources that grows on demand and never shrinks. One clip may not restart within its minimum
// interval; looping sources fade in and out. The player's sound switch is kept in the preference
// store. Every time here is on the engine's real-time clock, in seconds.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/core/MonoSingleton.h"

namespace peckish {

// One request to play. Shared, because a loop is stopped by the very item that started it.
struct AudioItem {
    std::shared_ptr<engine::AudioClip> clip;
    float minInterval = 0.1f;  // seconds after its last start before the clip may start again
    float volume = 0.3f;       // target volume of the source
    float pitch = 1.0f;        // effects only
    std::string name;          // as asked for; music is found by it
};

// Last start of one clip played as an effect; one per distinct clip, never pruned.
struct AudioKey {
    std::shared_ptr<engine::AudioClip> key;
    double lastTime = -1000;  // a new key lets the clip's first request play
};

// A pooled source in use.
struct AudioState {
    engine::Ref<engine::AudioSource> audio;
    double stateTime = 0;  // when the current phase (start, or stop request) began
    float length = 0;      // of the clip, in seconds
    bool isFadingIn = false;
    bool isFadingOut = false;
    float fadeTime = 0;  // duration of the current fade
    float fadeOutStartVolume = 0;
    std::shared_ptr<AudioItem> item;
};

class SoundManager : public MonoSingleton<SoundManager> {
public:
    static constexpr const char* LOCAL_KEY_MUSIC = "LOCAL_KEY_MUSIC";
    static constexpr const char* LOCAL_KEY_SOUND = "LOCAL_KEY_SOUND";
    static constexpr float ConstSoundVolume = 1.0f;
    static constexpr float ConstMusicVolume = 1.0f;

    // Start-up: the initial sources, then the stored volumes.
    void Initialize();
    // Makes `count` idle sources, each on its own inactive child named "audio" + the idle count.
    void AddPool(int count);
    // Reads both volumes from the preference store (1 when a key is missing).
    void GetVolume();

    // The music volume gates all playback, effects included.
    bool IsMute() const { return _musicVolume <= 0; }
    void SetSoundMute(bool mute);
    // Muting fades every source out; unmuting starts the current music again. Stored either way.
    void SetMusicMute(bool mute);

    // Plays "Sound/" + soundName once, unless it started within its minimum interval.
    void PlaySound(const std::string& soundName, float volume, float pitch);
    void PlayLoop(const std::shared_ptr<AudioItem>& audioItem, float fadeTime);
    void PlayerBG(const std::string& musicName);
    void PlyaerCurrentBG();
    void StopAllMusic();
    // Fades out every source in use, the music included.
    void StopAllLoopButBGM(float fadeTime);
    void StopLoop(const std::shared_ptr<AudioItem>& audioItem, float fadeTime);
    void StopMusic(const std::string& musicName);

    // Releases finished effects and advances the fades.
    void Update() override;

    float soundVolume() const { return _soundVolume; }
    float musicVolume() const { return _musicVolume; }
    size_t idleSourceCount() const { return _soundSource.size(); }
    const std::vector<AudioState>& audioStates() const { return _audioState; }
    const std::vector<AudioKey>& audioKeys() const { return _audioKey; }
    const std::vector<std::string>& bgMusics() const { return _bgMusics; }

    std::string currentMusic;  // the music asked for last

private:
    engine::AudioSource* RequireFromPool(const std::shared_ptr<AudioItem>& item, bool isLoop, float fadeTime);
    void Release(engine::AudioSource* source);
    void BeginFadeOut(AudioState& state, float fadeTime) const;
    void StartMusic(const std::string& musicName, float fadeTime);
    bool IsBgMusic(const std::string& musicName) const;
    static std::shared_ptr<engine::AudioClip> LoadClip(const std::string& name);

    float _soundVolume = 1.0f;  // 1 on, 0 off
    float _musicVolume = 1.0f;  // 1 on, 0 off
    int _initCount = 3;
    int index = 0;
    std::vector<engine::Ref<engine::AudioSource>> _soundSource;  // idle sources; the back is taken first
    std::vector<AudioKey> _audioKey;
    std::vector<AudioState> _audioState;  // in order of start
    std::vector<std::string> _bgMusics;   // music loops started
};

}  // namespace peckish
