// The sound manager on the game's generated clips: the source pool, the per-clip throttle, loop
// fades, muting and the volumes kept in the preference store.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/io/Trace.h"
#include "game/services/ResourceManager.h"
#include "game/services/SoundManager.h"
#include "tests/support/TempDir.h"

namespace peckish {
namespace {

using engine::AudioSource;
using engine::LogType;

// Plays the game's clips through a sound manager in a world ticked by hand, and checks which
// sources it takes, how loud they are and when they return to the pool. The real time passed to
// each frame drives throttling, fades and release, so the tests pick exact times on either side of
// a limit. Results are read from the manager's active states, the logged messages and the captured
// trace. The preference store must be open and the "Main" object present before the manager is
// initialised, because it reads its volumes from the one and is placed under the other.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
        prefs().Open(dir.path().string());
        // Capture has to be on before the first sound is requested, since SoundTrace reads only
        // captured text.
        engine::Trace::SetCapture(true);
        logId = engine::Log::AddHandler([this](const std::string& m, const std::string&, LogType t) {
            logs.push_back({t, m});
        });
        world.CreateObject("Main");
    }
    void TearDown() override {
        // The handler captures this fixture and must not outlive it.
        engine::Log::RemoveHandler(logId);
        engine::Trace::SetCapture(false);
        prefs().Close();
        engine::Resources::UnloadAll();
    }

    static engine::PreferenceStore& prefs() { return engine::PreferenceStore::Default(); }

    // The manager as the game controller gets it: found through its singleton, then initialised.
    SoundManager* Start() {
        SoundManager* sound = SoundManager::Instance();
        sound->Initialize();
        return sound;
    }
    // One frame whose real-time clock reads `realtime`.
    void FrameAt(double realtime) { world.Tick(1.0 / 60, realtime); }

    static std::vector<AudioSource*> Sources(SoundManager* sound) {
        // The true argument includes inactive objects. Idle sources sit on inactive children and
        // would be missed without it.
        return sound->gameObject()->GetComponentsInChildren<AudioSource>(true);
    }
    // The index counts active states in starting order and shifts down when an earlier one is
    // released, so tests that need a source later keep the pointer.
    static AudioSource* Playing(SoundManager* sound, size_t i) {
        return sound->audioStates().at(i).audio.get();
    }
    // Expected release times are computed from the clip itself, so they hold if its length
    // changes.
    static float Length(const std::string& clip) {
        return engine::Resources::Load<engine::AudioClip>("Sound/" + clip)->length();
    }

    std::vector<std::string> LogsOf(LogType type) const {
        std::vector<std::string> out;
        for (const auto& [t, m] : logs) {
            if (t == type) out.push_back(m);
        }
        return out;
    }
    std::vector<std::string> PitchWarnings() const {
        std::vector<std::string> out;
        // Only warnings about pitch are kept, so that unrelated ones do not disturb an exact
        // comparison.
        for (const std::string& m : LogsOf(LogType::Warning)) {
            if (m.starts_with("Pitch")) out.push_back(m);
        }
        return out;
    }
    // The "sound" lines of the trace.
    static std::vector<nlohmann::json> SoundTrace() {
        std::vector<nlohmann::json> out;
        std::istringstream lines(engine::Trace::captured());
        for (std::string line; std::getline(lines, line);) {
            // Each captured line is one JSON object; a malformed line throws and fails the test.
            nlohmann::json j = nlohmann::json::parse(line);
            if (j["event"] == "sound") out.push_back(j);
        }
        return out;
    }

    // Declared before the world, so the directory is removed only after the world is gone.
    test::TempDir dir;
    engine::World world;
    std::vector<std::pair<LogType, std::string>> logs;
    int logId = 0;
};

// ---- The pool ------------------------------------------------------------------------------------

TEST_F(SoundManagerTest, InitializeMakesThreeIdleSourcesOnInactiveChildren) {
    SoundManager* sound = Start();
    EXPECT_EQ(sound->gameObject()->transform()->parent(), world.Find("Main")->transform());
    std::vector<AudioSource*> sources = Sources(sound);
    ASSERT_EQ(sources.size(), 3u);
    for (size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(sources[i]->gameObject()->name(), "audio" + std::to_string(i));
        EXPECT_FALSE(sources[i]->gameObject()->activeSelf());
        EXPECT_FALSE(sources[i]->isPlaying());
    }
    EXPECT_EQ(sound->idleSourceCount(), 3u);
}

TEST_F(SoundManagerTest, AFourthBusySourceGrowsThePoolByFourForGood) {
    SoundManager* sound = Start();
    // Three requests use up the three sources made at initialisation.
    for (const char* name : {"hit", "hiton", "broken"})
        sound->PlaySound(name, 1, 1);
    EXPECT_EQ(sound->idleSourceCount(), 0u);
    // Nothing is idle, so four sources are added: 3 + 4 = 7 in all, of which 4 are busy and 3
    // idle.
    sound->PlaySound("release", 1, 1);
    std::vector<AudioSource*> sources = Sources(sound);
    ASSERT_EQ(sources.size(), 7u);
    // Names count the idle sources when each was made, so they repeat after growth.
    EXPECT_EQ(sources[3]->gameObject()->name(), "audio0");
    EXPECT_EQ(sources[6]->gameObject()->name(), "audio3");
    EXPECT_EQ(sound->idleSourceCount(), 3u);
    EXPECT_EQ(sound->audioStates().size(), 4u);
    EXPECT_TRUE(Playing(sound, 3)->isPlaying());

    FrameAt(2.0);  // every clip is under half a second: all four are released
    EXPECT_TRUE(sound->audioStates().empty());
    EXPECT_EQ(sound->idleSourceCount(), 7u);
    // The object count is taken with all seven sources idle, so the five sounds that follow need
    // no growth.
    const size_t objects = world.objectCount();
    for (const char* name : {"hit", "hiton", "broken", "release", "defeat"})
        sound->PlaySound(name, 1, 1);
    EXPECT_EQ(world.objectCount(), objects);  // reused, nothing made
    EXPECT_EQ(Sources(sound).size(), 7u);
}

TEST_F(SoundManagerTest, AOneShotReturnsToThePoolInTheFirstFrameMoreThanASecondAfterItsClipEnds) {
    SoundManager* sound = Start();
    FrameAt(1.0);
    sound->PlaySound("hiton", 1, 1);
    AudioSource* source = Playing(sound, 0);
    // Start at 1.0, plus the clip's length, plus one second of grace. The limit is strict: at
    // exactly this time the source is still held, and a sixtieth of a second later it is free.
    const double end = 1.0 + Length("hiton") + 1.0;
    FrameAt(end);
    ASSERT_EQ(sound->audioStates().size(), 1u);
    FrameAt(end + 1.0 / 60);
    EXPECT_TRUE(sound->audioStates().empty());
    // A returned source keeps no clip and its object is switched off, as for a source that was
    // never used.
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_FALSE(source->gameObject()->activeSelf());
    EXPECT_EQ(sound->idleSourceCount(), 3u);
    sound->PlaySound("hit", 1, 1);
    EXPECT_EQ(Playing(sound, 0), source);  // the last one returned is taken first
}

TEST_F(SoundManagerTest, ASourceWhoseObjectWasDestroyedIsSkipped) {
    SoundManager* sound = Start();
    // The destroyed source is still listed as idle, and being last it is next in line. The first
    // request has to pass over it, the first two sounds take the two live sources, and the third
    // makes the pool grow: 2 + 4 = 6.
    world.DestroyImmediate(Sources(sound).back()->gameObject());
    for (const char* name : {"hit", "hiton", "broken"})
        sound->PlaySound(name, 1, 1);
    ASSERT_EQ(sound->audioStates().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Playing(sound, i)->isPlaying());
    EXPECT_EQ(Sources(sound).size(), 6u);
}

// ---- Effects -------------------------------------------------------------------------------------

TEST_F(SoundManagerTest, TheSameClipRestartsOnlyMoreThanItsIntervalAfterItsLastStart) {
    SoundManager* sound = Start();
    struct Request {
        double at;
        const char* name;
        bool plays;
    };
    const Request requests[] = {
        {1.0, "hit", true},     // first request of a clip always plays
        {1.0, "hit", false},    // same frame
        {1.0, "hiton", true},   // another clip, same frame
        {1.05, "hit", false},   // within the interval
        {1.1, "hit", false},    // exactly the interval: still dropped, and 1.0 stays its last start
        {1.11, "hit", true},    // past it
        {1.2, "hit", false},    // 0.09 after the start at 1.11
        {1.25, "hiton", true},  // the other clip's own key
    };
    size_t started = 0;
    for (const Request& r : requests) {
        FrameAt(r.at);
        sound->PlaySound(r.name, 1, 1);
        if (r.plays) ++started;
        // All requests fall within a quarter of a second, too soon for any release, so the number
        // of active states equals the number of sounds started.
        EXPECT_EQ(sound->audioStates().size(), started) << r.name << " at " << r.at;
    }
    // One key per clip, holding the time of its last real start. A dropped request leaves that
    // time alone, otherwise steady requests could keep a clip silent for good.
    ASSERT_EQ(sound->audioKeys().size(), 2u);
    EXPECT_DOUBLE_EQ(sound->audioKeys()[0].lastTime, 1.11);
    EXPECT_DOUBLE_EQ(sound->audioKeys()[1].lastTime, 1.25);

    std::vector<nlohmann::json> trace = SoundTrace();
    // Dropped requests are traced as well, one line each, so the trace lines up with the request
    // table by index.
    ASSERT_EQ(trace.size(), std::size(requests));
    for (size_t i = 0; i < trace.size(); ++i) {
        EXPECT_EQ(trace[i]["name"], requests[i].name);
        EXPECT_EQ(trace[i]["played"], requests[i].plays);
        if (!requests[i].plays) {
            EXPECT_EQ(trace[i]["dropped"], "throttle");
        }
    }
}

TEST_F(SoundManagerTest, VolumeAndPitchReachTheSourceAndAZeroPitchIsWarnedAbout) {
    SoundManager* sound = Start();
    sound->PlaySound("CollectItem3", 0.5f, 1.5f);
    AudioSource* source = Playing(sound, 0);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    EXPECT_FALSE(source->loop());
    EXPECT_EQ(source->clip()->name(), "CollectItem3");
    // The state names the clip and stores its length, which the release time depends on.
    EXPECT_EQ(sound->audioStates()[0].item->name, "CollectItem3");
    EXPECT_FLOAT_EQ(sound->audioStates()[0].length, Length("CollectItem3"));
    nlohmann::json traced = SoundTrace().at(0);
    EXPECT_FLOAT_EQ(traced["volume"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(traced["pitch"].get<float>(), 1.5f);
    EXPECT_TRUE(PitchWarnings().empty());

    sound->PlaySound("victory", 1, 0);
    EXPECT_EQ(PitchWarnings(), std::vector<std::string>{"Pitch is zero:victory"});
    // No frame has run since the first sound, so both are still active.
    EXPECT_EQ(sound->audioStates().size(), 2u);  // played all the same
}

TEST_F(SoundManagerTest, AMissingClipIsLoggedByTheResourceManagerAndTakesNoSource) {
    SoundManager* sound = Start();
    sound->PlaySound("nothing", 1, 1);
    // A single request for a missing clip logs the same error twice.
    EXPECT_EQ(LogsOf(LogType::Error),
              (std::vector<std::string>{"Sound/nothing asset == null pls check the path",
                                        "Sound/nothing asset == null pls check the path"}));
    EXPECT_TRUE(sound->audioStates().empty());
    // No start time is recorded for a clip that could not be loaded.
    EXPECT_TRUE(sound->audioKeys().empty());
    EXPECT_EQ(SoundTrace().at(0)["dropped"], "no clip");
}

// ---- Stored volumes ------------------------------------------------------------------------------

TEST_F(SoundManagerTest, StoredVolumesAreReadAtInitialize) {
    struct Case {
        const char* label;
        // When a store flag is false the key stays absent and the number beside it is ignored.
        bool storeMusic;
        float music;
        bool storeSound;
        float sound;
        bool effectsPlay;
    };
    const Case cases[] = {
        {"first run: both keys missing", false, 0, false, 0, true},
        {"music off, sound on", true, 0, true, 1, false},
        {"music off, sound missing", true, 0, false, 0, false},
        {"music on, sound off", true, 1, true, 0, true},  // effects follow the music volume
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Values from the previous case would otherwise pass for stored ones.
        prefs().DeleteAll();
        if (c.storeMusic) prefs().SetFloat(SoundManager::LOCAL_KEY_MUSIC, c.music);
        if (c.storeSound) prefs().SetFloat(SoundManager::LOCAL_KEY_SOUND, c.sound);
        // A new world for each case gives it a new manager, which reads the volumes just stored.
        engine::World run;
        run.CreateObject("Main");
        SoundManager* sound = Start();
        // A missing key means full volume.
        EXPECT_FLOAT_EQ(sound->musicVolume(), c.storeMusic ? c.music : 1.0f);
        EXPECT_FLOAT_EQ(sound->soundVolume(), c.storeSound ? c.sound : 1.0f);
        // Muting depends on the music volume alone. In the last case the sound volume is 0 and the
        // effect still plays.
        EXPECT_EQ(sound->IsMute(), !c.effectsPlay);
        sound->PlaySound("hit", 1, 1);
        EXPECT_EQ(sound->audioStates().size(), c.effectsPlay ? 1u : 0u);
    }
    // The trace runs on across the cases with one request in each, so index 1 is the second case,
    // the first one with music off.
    EXPECT_EQ(SoundTrace()[1]["dropped"], "muted");
}

TEST_F(SoundManagerTest, TheSwitchesAreStoredWhenChanged) {
    SoundManager* sound = Start();
    // Initialising reads the defaults without writing them; a key appears only once a switch is
    // changed.
    EXPECT_FALSE(prefs().HasKey(SoundManager::LOCAL_KEY_MUSIC));
    sound->SetSoundMute(true);
    sound->SetMusicMute(true);
    EXPECT_TRUE(sound->IsMute());
    EXPECT_FLOAT_EQ(sound->soundVolume(), 0.0f);

    // The values are in the store's file: a fresh session reads them back.
    prefs().Close();
    prefs().Open(dir.path().string());
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_FLOAT_EQ(prefs().GetFloat(SoundManager::LOCAL_KEY_SOUND, -1), 0.0f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(SoundManager::LOCAL_KEY_MUSIC, -1), 0.0f);
    // Reads the volumes from the store again, so the mute now rests on the reopened file and not
    // on what the manager remembered.
    sound->GetVolume();
    EXPECT_TRUE(sound->IsMute());

    sound->SetSoundMute(false);
    sound->SetMusicMute(false);
    EXPECT_FLOAT_EQ(prefs().GetFloat(SoundManager::LOCAL_KEY_SOUND, -1), 1.0f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(SoundManager::LOCAL_KEY_MUSIC, -1), 1.0f);
    EXPECT_FALSE(sound->IsMute());
}

// ---- Loops, fades and music ----------------------------------------------------------------------

TEST_F(SoundManagerTest, ALoopFadesInToItsVolumeAndOutToRelease) {
    SoundManager* sound = Start();
    FrameAt(1.0);
    auto item = std::make_shared<AudioItem>();
    item->clip = engine::Resources::Load<engine::AudioClip>("Sound/Bgm");
    item->volume = 0.5f;
    // The fade runs from 1.0 to 2.0. At 1.25 a quarter of it has passed, giving 0.25 * 0.5 =
    // 0.125.
    sound->PlayLoop(item, 1.0f);
    AudioSource* source = Playing(sound, 0);
    EXPECT_TRUE(source->loop());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);  // the music volume until the first frame
    EXPECT_TRUE(sound->audioStates()[0].isFadingIn);

    FrameAt(1.25);
    EXPECT_FLOAT_EQ(source->volume(), 0.125f);
    FrameAt(2.0);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    // The flag drops in the frame that reaches the full volume.
    EXPECT_FALSE(sound->audioStates()[0].isFadingIn);
    FrameAt(100.0);  // a loop is never released by time
    ASSERT_EQ(sound->audioStates().size(), 1u);

    // Only the very item that started it stops it.
    auto sameClip = std::make_shared<AudioItem>(*item);
    sound->StopLoop(sameClip, 0.5f);
    // A null item matches nothing and is harmless.
    sound->StopLoop(nullptr, 0.5f);
    EXPECT_FALSE(sound->audioStates()[0].isFadingOut);

    sound->StopLoop(item, 0.5f);
    EXPECT_TRUE(sound->audioStates()[0].isFadingOut);
    // The level at the stop request is kept as the start of the fade. From 0.5 over half a second,
    // the volume is 0.25 at 100.25 and zero at 100.5.
    EXPECT_FLOAT_EQ(sound->audioStates()[0].fadeOutStartVolume, 0.5f);
    FrameAt(100.25);
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
    FrameAt(100.5);
    // The frame that ends the fade also releases the source. The source pointer stays valid,
    // because the source goes back to the pool and is not destroyed.
    EXPECT_TRUE(sound->audioStates().empty());
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_EQ(sound->idleSourceCount(), 3u);
}

TEST_F(SoundManagerTest, BackgroundMusicStartsOnceAndStopsByName) {
    SoundManager* sound = Start();
    FrameAt(1.0);
    sound->PlayerBG("Bgm");
    // The name is already in the list of playing music, so the second request adds no source.
    sound->PlayerBG("Bgm");
    EXPECT_EQ(sound->currentMusic, "Bgm");
    EXPECT_EQ(sound->bgMusics(), std::vector<std::string>{"Bgm"});
    ASSERT_EQ(sound->audioStates().size(), 1u);
    EXPECT_FLOAT_EQ(sound->audioStates()[0].fadeTime, 0.01f);
    // 0.02 s after the start, the 0.01 s fade is over.
    FrameAt(1.02);
    EXPECT_FLOAT_EQ(Playing(sound, 0)->volume(), 1.0f);

    sound->StopMusic("hit");  // not playing: nothing happens
    EXPECT_FALSE(sound->audioStates()[0].isFadingOut);
    sound->StopMusic("Bgm");
    // The name leaves the list at once, while the source goes on fading. The music could therefore
    // be asked for again before the old loop has ended.
    EXPECT_TRUE(sound->bgMusics().empty());
    EXPECT_TRUE(sound->audioStates()[0].isFadingOut);
    EXPECT_FLOAT_EQ(sound->audioStates()[0].fadeTime, 0.1f);
    // The fade began at 1.02 and lasts 0.1 s, so it is over by 1.12.
    FrameAt(1.13);
    EXPECT_TRUE(sound->audioStates().empty());
}

TEST_F(SoundManagerTest, MutingFadesEverySourceAndPostponesOneShots) {
    SoundManager* sound = Start();
    FrameAt(1.0);
    sound->PlayerBG("Bgm");
    sound->PlaySound("victory", 1, 1);
    FrameAt(1.5);
    sound->SetSoundMute(true);
    sound->SetMusicMute(true);
    EXPECT_TRUE(sound->bgMusics().empty());
    for (const AudioState& state : sound->audioStates())
        EXPECT_TRUE(state.isFadingOut);
    // Both pointers are taken now, because releasing the music moves the effect from index 1 to
    // index 0.
    AudioSource* music = Playing(sound, 0);
    AudioSource* effect = Playing(sound, 1);
    FrameAt(1.55);
    // Half of the 0.1 s fade that began at 1.5 has passed.
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    EXPECT_FLOAT_EQ(effect->volume(), 1.0f);  // a one-shot is not faded
    FrameAt(1.61);
    ASSERT_EQ(sound->audioStates().size(), 1u);  // the music is released
    EXPECT_EQ(Playing(sound, 0), effect);
    // The one-shot's release counts from the stop request.
    FrameAt(1.5 + Length("victory") + 1.0);
    EXPECT_EQ(sound->audioStates().size(), 1u);
    FrameAt(1.5 + Length("victory") + 1.05);
    EXPECT_TRUE(sound->audioStates().empty());

    sound->PlaySound("hit", 1, 1);  // muted: nothing plays
    EXPECT_TRUE(sound->audioStates().empty());

    // Unmuting starts the music asked for last, fading in over 0.1 s.
    sound->SetSoundMute(false);
    sound->SetMusicMute(false);
    // Only the music comes back. The "hit" requested while muted was dropped and is not made up
    // for.
    ASSERT_EQ(sound->audioStates().size(), 1u);
    EXPECT_EQ(sound->audioStates()[0].item->name, "Bgm");
    EXPECT_FLOAT_EQ(sound->audioStates()[0].fadeTime, 0.1f);
    EXPECT_EQ(sound->bgMusics(), std::vector<std::string>{"Bgm"});
}

TEST_F(SoundManagerTest, UnmutingWithoutCurrentMusicStartsNothing) {
    SoundManager* sound = Start();
    for (const char* current : {"", "B"}) {  // a one-character name is no music either
        SCOPED_TRACE(current);
        sound->currentMusic = current;
        sound->SetMusicMute(true);
        // Unmuting tries to start the current music by itself; the direct call after it must come
        // to the same result.
        sound->SetMusicMute(false);
        sound->PlyaerCurrentBG();
        EXPECT_TRUE(sound->audioStates().empty());
        EXPECT_TRUE(sound->bgMusics().empty());
    }
}

TEST_F(SoundManagerTest, MusicAskedForWhileMutedWaitsForUnmuting) {
    SoundManager* sound = Start();
    sound->SetMusicMute(true);
    sound->PlayerBG("Bgm");
    sound->PlyaerCurrentBG();  // a loop started now would stay silent after unmuting
    EXPECT_TRUE(sound->audioStates().empty());
    // The name is remembered even though no loop was started, and unmuting picks it up from here.
    EXPECT_EQ(sound->currentMusic, "Bgm");
    sound->SetMusicMute(false);
    ASSERT_EQ(sound->audioStates().size(), 1u);
    // The item is at full volume, so the loop fades in to something audible.
    EXPECT_FLOAT_EQ(sound->audioStates()[0].item->volume, 1.0f);
}

TEST_F(SoundManagerTest, MissingMusicIsNotTriedAgainUntilAllMusicStops) {
    SoundManager* sound = Start();
    sound->PlayerBG("Nope");
    EXPECT_EQ(LogsOf(LogType::Error).size(), 2u);
    // The name is listed although nothing plays, and that entry is what blocks the second attempt.
    EXPECT_EQ(sound->bgMusics(), std::vector<std::string>{"Nope"});
    sound->PlayerBG("Nope");
    EXPECT_EQ(LogsOf(LogType::Error).size(), 2u);
    // Stopping all music empties the list, so the next request tries to load again and logs two
    // more errors, four in total.
    sound->StopAllMusic();
    sound->PlayerBG("Nope");
    EXPECT_EQ(LogsOf(LogType::Error).size(), 4u);
    EXPECT_EQ(LogsOf(LogType::Error).back(), "Sound/Nope asset == null pls check the path");
    EXPECT_TRUE(sound->audioStates().empty());
}

TEST_F(SoundManagerTest, MusicOnASourceAnEffectUsedPlaysAtItsOwnPitch) {
    SoundManager* sound = Start();
    sound->PlaySound("hit", 1, 2.0f);
    AudioSource* used = Playing(sound, 0);
    // Well past the clip's end plus one second, so the effect's source is back in the pool and
    // next in line.
    FrameAt(5.0);
    sound->PlayerBG("Bgm");
    // Confirms that the music got the very source the effect had used; on another one the pitch
    // check would prove nothing.
    ASSERT_EQ(Playing(sound, 0), used);
    // The effect left a pitch of 2 behind, which would play the music too fast if it were not set
    // again.
    EXPECT_FLOAT_EQ(used->pitch(), 1.0f);
}

}  // namespace
}  // namespace peckish
