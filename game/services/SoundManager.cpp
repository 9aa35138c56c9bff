/*
 * Moves audio sources between a stack of idle ones and a list of those in use. PlaySound and
 * PlayLoop take a source through RequireFromPool, which records its state; Update later drives its
 * fades and returns it through Release. Stopping a loop only marks it as fading out, so its source
 * comes back once the fade has run in Update. Background music is also listed by name, which keeps
 * the same track from being started twice.
 */
#include "game/services/SoundManager.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/io/Time.h"
#include "engine/io/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"
#include "game/core/GlobalConst.h"
#include "game/services/ResourceManager.h"

namespace peckish {

ENGINE_COMPONENT(SoundManager);

namespace {

// The real-time clock in double, so that a clip asked for exactly its interval after its last start
// is still held back, and fades stay smooth however long the game has been running.
double Now() {
    return engine::Time::realtimeAsDouble();
}

// A null reason in dropped means the sound was played; otherwise the reason is written with the
// entry.
void TraceSound(const std::string& name, float volume, float pitch, const char* dropped) {
    if (!engine::Trace::enabled()) return;
    nlohmann::ordered_json fields = {
        {"name", name}, {"volume", volume}, {"pitch", pitch}, {"played", !dropped}};
    if (dropped) fields["dropped"] = dropped;
    engine::Trace::Write("sound", fields);
}

}  // namespace

// ---- Start-up and volumes ------------------------------------------------------------------------

void SoundManager::Initialize() {
    index = 0;
    AddPool(_initCount);
    GetVolume();
}

void SoundManager::AddPool(int count) {
    for (int i = 0; i < count; ++i) {
        engine::GameObject* holder =
            world()->CreateObject("audio" + std::to_string(_soundSource.size()), transform());
        auto* source = holder->AddComponent<engine::AudioSource>();
        holder->SetActive(false);
        _soundSource.emplace_back(source);
    }
}

void SoundManager::GetVolume() {
    engine::PreferenceStore& prefs = engine::PreferenceStore::Default();
    _musicVolume = prefs.HasKey(LOCAL_KEY_MUSIC) ? prefs.GetFloat(LOCAL_KEY_MUSIC) : 1.0f;
    _soundVolume = prefs.HasKey(LOCAL_KEY_SOUND) ? prefs.GetFloat(LOCAL_KEY_SOUND) : 1.0f;
}

void SoundManager::SetSoundMute(bool mute) {
    _soundVolume = mute ? 0.0f : ConstSoundVolume;
    engine::PreferenceStore::Default().SetFloat(LOCAL_KEY_SOUND, _soundVolume);
}

void SoundManager::SetMusicMute(bool mute) {
    if (mute) {
        // Clearing the list of started music here is what lets unmuting start the current track
        // again.
        StopAllMusic();
        _musicVolume = 0.0f;
    } else {
        // Must be set before the call below, which does nothing while the volume is 0.
        _musicVolume = ConstMusicVolume;
        PlyaerCurrentBG();
    }
    engine::PreferenceStore::Default().SetFloat(LOCAL_KEY_MUSIC, _musicVolume);
}

// ---- Effects -------------------------------------------------------------------------------------

void SoundManager::PlaySound(const std::string& soundName, float volume, float pitch) {
    // Effects follow the music volume: the settings switch always sets both together.
    if (_musicVolume <= 0) {
        TraceSound(soundName, volume, pitch, "muted");
        return;
    }
    auto item = std::make_shared<AudioItem>();
    item->name = soundName;
    item->volume = volume;
    item->pitch = pitch;
    // Loaded before the interval check, because the last start is kept per clip and not per name.
    item->clip = LoadClip(soundName);
    if (!item->clip) {
        TraceSound(soundName, volume, pitch, "no clip");
        return;
    }

    auto key = std::find_if(_audioKey.begin(), _audioKey.end(),
                            [&](const AudioKey& k) { return k.key == item->clip; });
    if (key == _audioKey.end()) key = _audioKey.insert(_audioKey.end(), AudioKey{item->clip});
    const double now = Now();
    // With the default 0.1 s, a clip started at 10.00 is refused at 10.05 and plays at 10.15. A
    // refused request leaves lastTime alone, so repeated requests do not lengthen the wait.
    if (now - key->lastTime <= item->minInterval) {
        TraceSound(soundName, volume, pitch, "throttle");
        return;
    }
    key->lastTime = now;

    engine::AudioSource* source = RequireFromPool(item, false, 0);
    // The source may still carry the volume and pitch of its previous use, so both are set before
    // it plays.
    source->SetVolume(item->volume);
    source->SetPitch(item->pitch);
    source->SetClip(item->clip);
    source->Play();
    TraceSound(soundName, volume, pitch, nullptr);
    if (source->pitch() == 0) engine::Log::Warning("Pitch is zero:" + item->clip->name());
}

// ---- Loops and music -----------------------------------------------------------------------------

void SoundManager::PlayLoop(const std::shared_ptr<AudioItem>& audioItem, float fadeTime) {
    // Music whose clip failed to load ends here, before a source is taken; RequireFromPool reads
    // the clip's length and needs one.
    if (!audioItem || !audioItem->clip) return;
    engine::AudioSource* source = RequireFromPool(audioItem, true, fadeTime);
    source->SetClip(audioItem->clip);
    source->SetVolume(_musicVolume);
    // A source keeps the pitch of the last effect it played; a loop plays as recorded.
    source->SetPitch(1.0f);
    source->Play();
}

void SoundManager::PlayerBG(const std::string& musicName) {
    // Remembered even while muted, so that unmuting can start it. Music already playing is not
    // stopped by this call.
    currentMusic = musicName;
    if (_musicVolume > 0 && !IsBgMusic(musicName)) StartMusic(musicName, 0.01f);
}

// Restarts the remembered track when it is not already listed; a name shorter than two characters
// counts as no music.
void SoundManager::PlyaerCurrentBG() {
    // Muted, a loop would start at volume 0 and stay silent after unmuting (it is already listed).
    if (_musicVolume > 0 && currentMusic.size() >= 2 && !IsBgMusic(currentMusic))
        StartMusic(currentMusic, 0.1f);
}

void SoundManager::StartMusic(const std::string& musicName, float fadeTime) {
    // Listed before loading: a clip that cannot be loaded is not tried again until StopAllMusic.
    _bgMusics.push_back(musicName);
    auto item = std::make_shared<AudioItem>();
    item->name = musicName;
    // The level that Update's fade-in rises to.
    item->volume = _musicVolume;
    item->clip = LoadClip(musicName);
    PlayLoop(item, fadeTime);
}

void SoundManager::StopAllMusic() {
    StopAllLoopButBGM(0.1f);
    // The old loops are still fading at this point, but with their names gone the same track may
    // start again on another source.
    _bgMusics.clear();
}

void SoundManager::StopAllLoopButBGM(float fadeTime) {
    for (AudioState& state : _audioState)
        BeginFadeOut(state, fadeTime);
}

void SoundManager::StopLoop(const std::shared_ptr<AudioItem>& audioItem, float fadeTime) {
    if (!audioItem || !audioItem->clip) return;
    // Matched by the identity of the item, not by clip or name, so the caller has to keep the item
    // it passed to PlayLoop.
    auto it = std::find_if(_audioState.begin(), _audioState.end(),
                           [&](const AudioState& s) { return s.item == audioItem; });
    if (it != _audioState.end()) BeginFadeOut(*it, fadeTime);
}

void SoundManager::StopMusic(const std::string& musicName) {
    auto listed = std::find(_bgMusics.begin(), _bgMusics.end(), musicName);
    if (listed == _bgMusics.end()) return;
    auto it = std::find_if(_audioState.begin(), _audioState.end(),
                           [&](const AudioState& s) { return s.item && s.item->name == musicName; });
    if (it != _audioState.end()) BeginFadeOut(*it, 0.1f);
    // Unlisted even when no source was found for it, so a later PlayerBG with this name tries to
    // load it again.
    _bgMusics.erase(listed);
}

bool SoundManager::IsBgMusic(const std::string& musicName) const {
    return std::find(_bgMusics.begin(), _bgMusics.end(), musicName) != _bgMusics.end();
}

// ---- The pool ------------------------------------------------------------------------------------

engine::AudioSource* SoundManager::RequireFromPool(const std::shared_ptr<AudioItem>& item, bool isLoop,
                                                   float fadeTime) {
    engine::AudioSource* source = nullptr;
    while (!source) {
        // Grows by four only when no idle source is left; the loop also comes back here if every
        // remaining reference turned out empty.
        if (_soundSource.empty()) AddPool(4);
        source = _soundSource.back().get();  // empty when something destroyed its object: skipped
        _soundSource.pop_back();
    }
    source->gameObject()->SetActive(true);
    source->SetLoop(isLoop);
    AudioState state;
    state.audio = source;
    state.stateTime = Now();
    state.length = item->clip->length();
    state.isFadingIn = isLoop;
    state.isFadingOut = false;
    state.fadeTime = fadeTime;
    state.fadeOutStartVolume = 0;
    // Shared ownership keeps the item alive while the source is in use, since Update reads its
    // volume long after the caller has returned.
    state.item = item;
    _audioState.push_back(std::move(state));
    return source;
}

// The caller must also erase the matching AudioState, otherwise the source would be both idle and
// in use and could be handed out twice.
void SoundManager::Release(engine::AudioSource* source) {
    source->SetClip(nullptr);
    source->gameObject()->SetActive(false);
    _soundSource.emplace_back(source);
}

void SoundManager::BeginFadeOut(AudioState& state, float fadeTime) const {
    state.stateTime = Now();
    state.isFadingIn = false;
    state.isFadingOut = true;
    state.fadeTime = fadeTime;
    engine::AudioSource* source = state.audio.get();
    // Fading starts from the present volume, not the target, so a loop stopped halfway through its
    // fade-in goes down from there without a jump.
    state.fadeOutStartVolume = source ? source->volume() : 0.0f;
}

void SoundManager::Update() {
    const double now = Now();
    // The index advances only when an entry is kept, since erasing moves the next one into its
    // place. A loop that is in neither fade matches no branch below and plays on.
    for (size_t i = 0; i < _audioState.size();) {
        AudioState& state = _audioState[i];
        engine::AudioSource* source = state.audio.get();
        if (!source) {  // its object was destroyed from outside: nothing to release
            _audioState.erase(_audioState.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const double elapsed = now - state.stateTime;
        bool release = false;
        if (!source->loop()) {
            // A one-shot marked for fading out is not faded: its release is only postponed.
            release = elapsed > state.length + 1.0;
        } else if (state.isFadingIn) {
            // Testing for the end first also keeps a fade time of 0 away from the division below.
            // With a 0.1 s fade and a target of 1, 0.025 s gives a volume of 0.25.
            if (elapsed >= state.fadeTime) {
                source->SetVolume(state.item->volume);
                state.isFadingIn = false;
            } else {
                source->SetVolume(static_cast<float>(elapsed / state.fadeTime) * state.item->volume);
            }
        } else if (state.isFadingOut) {
            if (elapsed >= state.fadeTime) {
                source->SetVolume(0.0f);
                release = true;
            } else {
                // From a starting volume of 0.5, a quarter of the way through the fade gives
                // 0.375.
                source->SetVolume(state.fadeOutStartVolume *
                                  (1.0f - static_cast<float>(elapsed / state.fadeTime)));
            }
        }
        if (release) {
            Release(source);
            _audioState.erase(_audioState.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Returns null when there is no resource manager, after logging the path as missing; callers must
// check the result.
std::shared_ptr<engine::AudioClip> SoundManager::LoadClip(const std::string& name) {
    if (ResourceManager* resources = ResourceManager::Instance()) return resources->LoadAudioClip(name);
    ResourceManager::LogMissing(GlobalConst::PATH_SOUND + name);
    return nullptr;
}

}  // namespace peckish
