// Audio sources: playback state over time with no output device, the lifecycle (inactive objects
// stop, destroyed sources give their device voice back), templates, and the samples a played clip
// mixes into the loopback output.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using engine::AudioDevice;
using engine::AudioOutput;
using engine::AudioSource;
using namespace peckish::test;

// Plays one half-second clip and checks AudioSource against two kinds of output. On the silent
// output, time moves only when RunUntil ticks the world, so state is read at chosen clock times.
// On the loopback output, time moves when Render pulls frames from the device, so the mixed
// samples themselves can be compared with the clip. The device, the listener volume and the
// resource root are process-wide, so the fixture sets them up before each test and puts them back
// after it.
constexpr double kFrame = 1.0 / 60.0;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine clock has to start at zero together with the fixture's own `clock`, which
        // RunUntil hands to the world.
        engine::Time::Reset();
        std::filesystem::create_directories(dir.path() / "Sound");
        WriteFile(dir.file("Sound/half.wav"), Wav({}, Pcm16(Sine(8000, 500, 0.5, 0.5))));
        // The root must point at the temporary directory before the load, since "Sound/half" is
        // looked up under it.
        engine::Resources::SetRoot(dir.path());
        clip = engine::Resources::Load<engine::AudioClip>("Sound/half");
        ASSERT_TRUE(clip);
        // Settles the output as silent, so a Play in a test opens no hardware. A test that wants
        // another output closes this one first.
        AudioDevice::Get().RunSilent();
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the sources still in `world` outlive the
        // output they played on.
        AudioDevice::Get().Close();
        AudioDevice::Get().SetDeviceName("");
        engine::AudioListener::SetVolume(1.0f);
        engine::Resources::SetRoot("content");
    }

    // The source comes back with the clip set but not started. The object belongs to `world`, so
    // the pointer is good only until the world destroys it.
    AudioSource* MakeSource(const char* name = "speaker") {
        AudioSource* source = world.CreateObject(name)->AddComponent<AudioSource>();
        source->SetClip(clip);
        return source;
    }
    // Runs frames until the engine clock reads `seconds` (or just past it).
    void RunUntil(double seconds) {
        // `seconds` is an absolute clock time, not a duration, and a time already reached runs no
        // frame. The slack absorbs the rounding of summed sixtieths: 0.2 is 12 frames, and a sum a
        // hair below it would otherwise run a thirteenth.
        while (clock + 1e-9 < seconds) {
            clock += kFrame;
            world.Tick(kFrame, clock);
        }
    }

    // Members are destroyed in reverse order, so the world goes while the log catcher and the
    // directory still exist.
    TempDir dir;
    LogCatcher log;
    engine::World world;
    std::shared_ptr<engine::AudioClip> clip;
    double clock = 0;
};

// ---- Silent output: state follows the clock ------------------------------------------------------

TEST_F(AudioSourceTest, SilentPlaybackEndsAfterTheClipLength) {
    AudioSource* source = MakeSource();
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_EQ(AudioDevice::Get().output(), AudioOutput::Silent);
    EXPECT_TRUE(source->isPlaying());
    RunUntil(0.45);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.45f, 0.02f);
    // 0.52 is no whole number of frames: the clock stops at 32 frames, 0.533 s, safely past the
    // clip's 0.5 s end. The second Play therefore starts at 0.533 and ends near 1.033, between the
    // two checks below.
    RunUntil(0.52);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    // Play again restarts from the beginning.
    source->Play();
    RunUntil(0.9);
    EXPECT_TRUE(source->isPlaying());
    RunUntil(1.04);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SilentPlaybackHonoursPitchLoopStopAndPause) {
    AudioSource* fast = MakeSource("fast");
    AudioSource* looped = MakeSource("looped");
    AudioSource* stopped = MakeSource("stopped");
    AudioSource* paused = MakeSource("paused");
    fast->SetPitch(2.0f);
    looped->SetLoop(true);
    // All four start at clock 0, so the times below are also their playing times, up to a stop or
    // pause.
    for (AudioSource* s : {fast, looped, stopped, paused})
        s->Play();

    RunUntil(0.2);
    stopped->Stop();
    paused->Pause();
    EXPECT_FALSE(stopped->isPlaying());
    EXPECT_FALSE(paused->isPlaying());
    EXPECT_TRUE(paused->isPaused());

    RunUntil(0.27);
    EXPECT_FALSE(fast->isPlaying()) << "twice as fast: done after a quarter second";
    RunUntil(1.2);
    EXPECT_TRUE(looped->isPlaying());
    // 1.2 s is two full passes of 0.5 s and 0.2 s of the third.
    EXPECT_NEAR(looped->time(), 0.2f, 0.02f) << "wraps at the clip's end";
    EXPECT_NEAR(paused->time(), 0.2f, 0.02f) << "held where it was paused";
    EXPECT_FALSE(stopped->isPlaying());

    // Resumed at 1.2 with 0.3 s left, the clip ends at 1.5, between the checks at 1.45 and 1.52.
    paused->UnPause();
    EXPECT_TRUE(paused->isPlaying());
    RunUntil(1.45);
    EXPECT_TRUE(paused->isPlaying());
    RunUntil(1.52);
    EXPECT_FALSE(paused->isPlaying()) << "the remaining 0.3 s played after the pause";

    // 1.52 s into a half-second loop: 0.02 s into its fourth pass, which now is its last.
    looped->SetLoop(false);
    // The fourth pass runs from 1.5 to 2.0. Switching the loop off neither cuts it short nor adds
    // another.
    RunUntil(1.95);
    EXPECT_TRUE(looped->isPlaying());
    RunUntil(2.05);
    EXPECT_FALSE(looped->isPlaying()) << "a loop switched off ends at the clip's end";
}

TEST_F(AudioSourceTest, NoDeviceLogsOneWarningAndRunsSilent) {
    AudioDevice& device = AudioDevice::Get();
    // SetUp has already settled on the silent output; closing it makes the next Play try to open a
    // device by the name set here.
    device.Close();
    device.SetDeviceName("no such output device");
    AudioSource* a = MakeSource("a");
    AudioSource* b = MakeSource("b");
    a->Play();
    b->Play();
    EXPECT_EQ(device.output(), AudioOutput::Silent);
    // Two plays but one warning: the second source finds the silent fallback in place and does not
    // report the failure again.
    EXPECT_EQ(log.Count(engine::LogType::Warning, "no audio device could be opened"), 1);
    EXPECT_TRUE(a->isPlaying());
    RunUntil(0.52);
    EXPECT_FALSE(b->isPlaying());
}

// ---- Properties and lifecycle --------------------------------------------------------------------

TEST_F(AudioSourceTest, PropertiesAreClampedToTheirRanges) {
    AudioSource* source = MakeSource();
    const struct {
        float in, volume, pitch;
    } cases[] = {{0.5f, 0.5f, 0.5f}, {-1.0f, 0.0f, 0.0f}, {7.0f, 1.0f, 3.0f}, {NAN, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        source->SetVolume(c.in);
        source->SetPitch(c.in);
        EXPECT_EQ(source->volume(), c.volume) << c.in;
        EXPECT_EQ(source->pitch(), c.pitch) << c.in;
    }
    engine::AudioListener::SetVolume(4.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST_F(AudioSourceTest, InactiveObjectsStopAndPlayOnAwakePlaysOnEachActivation) {
    AudioSource* plain = MakeSource("plain");
    AudioSource* onAwake = MakeSource("onAwake");
    onAwake->SetLoop(true);
    // Setting the flag on an object that is already active starts nothing; only the activation
    // further down does.
    onAwake->SetPlayOnAwake(true);
    plain->Play();
    EXPECT_FALSE(onAwake->isPlaying()) << "nothing plays before its next activation";

    plain->gameObject()->SetActive(false);
    onAwake->gameObject()->SetActive(false);
    EXPECT_FALSE(plain->isPlaying());
    plain->Play();
    EXPECT_FALSE(plain->isPlaying());
    EXPECT_EQ(log.Count(engine::LogType::Warning, "cannot play a disabled audio source on \"plain\""), 1);

    plain->gameObject()->SetActive(true);
    onAwake->gameObject()->SetActive(true);
    EXPECT_FALSE(plain->isPlaying()) << "reactivation does not resume";
    EXPECT_TRUE(onAwake->isPlaying());
    // Disabling the component alone stops it just as deactivating its object does.
    onAwake->SetEnabled(false);
    EXPECT_FALSE(onAwake->isPlaying());
}

TEST_F(AudioSourceTest, ClipChangesStopAndNoClipPlaysNothing) {
    AudioSource* source = MakeSource();
    source->Play();
    source->SetClip(clip);  // the same clip: left playing
    EXPECT_TRUE(source->isPlaying());
    source->SetClip(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->clip(), nullptr);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, TemplateFieldsLoadAndPlayOnAwake) {
    std::filesystem::create_directories(dir.path() / "Prefabs");
    std::ofstream(dir.path() / "Prefabs" / "Speaker.json") << R"({"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "Sound/half", "volume": 3, "pitch": 1.5, "loop": true,
         "playOnAwake": true}]})";
    auto speaker = engine::Resources::Load<engine::Template>("Prefabs/Speaker");
    ASSERT_TRUE(speaker);
    engine::GameObject* object = world.Instantiate(*speaker);
    auto* source = object->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    // Compares pointers: the template's clip path must resolve to the clip SetUp loaded, not to a
    // second copy.
    EXPECT_EQ(source->clip(), clip.get());
    EXPECT_EQ(source->volume(), 1.0f);
    EXPECT_EQ(source->pitch(), 1.5f);
    EXPECT_TRUE(source->loop());
    EXPECT_TRUE(source->isPlaying());
    // At pitch 1.5 one pass lasts a third of a second, so still playing at 2.0 shows that the
    // template's loop flag took effect.
    RunUntil(2.0);
    EXPECT_TRUE(source->isPlaying());
}

// ---- A device that mixes: the loopback output ----------------------------------------------------

TEST_F(AudioSourceTest, ThePausedApplicationHoldsEverySoundWhereItIs) {
    // Uses the silent output from SetUp. Unlike a source's own Pause, the application's pause
    // leaves isPlaying true and only holds the time.
    AudioSource* playing = MakeSource("playing");
    playing->Play();
    RunUntil(0.2);
    world.SetApplicationPaused(true);
    AudioSource* late = MakeSource("late");  // started during the pause: it waits too
    late->Play();
    RunUntil(5.0);
    EXPECT_TRUE(playing->isPlaying());
    EXPECT_NEAR(playing->time(), 0.2f, 0.02f);
    EXPECT_NEAR(late->time(), 0.0f, 0.001f);

    world.SetApplicationPaused(false);
    // A quarter second after the pause ends, each source has moved on by 0.25 s from where it was
    // held: 0.2 to 0.45, and 0 to 0.25.
    RunUntil(5.25);
    EXPECT_NEAR(playing->time(), 0.45f, 0.02f);
    EXPECT_NEAR(late->time(), 0.25f, 0.02f);
    RunUntil(5.32);
    EXPECT_FALSE(playing->isPlaying()) << "the rest of the clip played after the pause";
    EXPECT_TRUE(late->isPlaying());
    EXPECT_FALSE(AudioDevice::Get().paused());
}

class LoopbackTest : public AudioSourceTest {
protected:
    // The same rate as the clip, with one channel, so one rendered frame is one clip sample and
    // the output can be compared index by index. The whole clip is 4000 frames.
    static constexpr int kRate = 8000;
    void SetUp() override {
        AudioSourceTest::SetUp();
        if (!AudioDevice::Get().OpenLoopback(kRate, 1))
            GTEST_SKIP() << "no loopback mixing in this audio library";
    }
    // Rendering is what moves playback on here: 1000 frames advance a source by 0.125 s without a
    // world tick.
    std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<size_t>(frames));
        AudioDevice::Get().Render(out);
        return out;
    }
    static float Peak(const std::vector<float>& x) {
        float peak = 0;
        for (float v : x)
            peak = std::max(peak, std::fabs(v));
        return peak;
    }
    // The mixer glides to a new gain over one block: the level after that.
    float SettledPeak() {
        Render(kRate / 10);
        // 400 frames hold 25 whole cycles of the 500 Hz tone, so the true peak is among them.
        return Peak(Render(400));
    }
};

TEST_F(LoopbackTest, PlayedClipArrivesWithTheSourceVolume) {
    AudioSource* source = MakeSource();
    source->SetVolume(0.25f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    const std::vector<float> out = Render(1000);
    const std::span<const int16_t> samples = clip->data();
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], samples[i] / 32768.0f * 0.25f, 1e-4f) << "sample " << i;
    EXPECT_NEAR(source->time(), 1000.0f / kRate, 0.01f);
}

TEST_F(LoopbackTest, ListenerVolumeScalesAndStoppedMutedOrPausedSourcesAreSilent) {
    AudioSource* source = MakeSource();
    // The renders up to the pause add up to 4000 frames, the whole clip, so without the loop
    // nothing would be left to hear after UnPause.
    source->SetLoop(true);
    source->Play();
    EXPECT_NEAR(Peak(Render(400)), 0.5f, 0.01f);
    engine::AudioListener::SetVolume(0.5f);
    EXPECT_NEAR(SettledPeak(), 0.25f, 0.01f);
    engine::AudioListener::SetVolume(1.0f);
    source->SetMute(true);
    EXPECT_LT(SettledPeak(), 1e-4f);
    EXPECT_TRUE(source->isPlaying()) << "muted sources play on";
    source->SetMute(false);
    EXPECT_NEAR(SettledPeak(), 0.5f, 0.01f);
    source->Pause();
    EXPECT_LT(Peak(Render(400)), 1e-4f);
    EXPECT_TRUE(source->isPaused());
    source->UnPause();
    EXPECT_GT(Peak(Render(400)), 0.4f);
    source->Stop();
    EXPECT_LT(Peak(Render(400)), 1e-4f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(LoopbackTest, ThePausedApplicationMixesNothingAndGoesOnWhereItStood) {
    AudioSource* source = MakeSource();
    source->Play();
    Render(1000);
    world.SetApplicationPaused(true);
    // Twice as many frames as were played before the pause. Had they advanced the clip, it would
    // stand at sample 3000 instead of 1000.
    EXPECT_LT(Peak(Render(2000)), 1e-6f);
    EXPECT_NEAR(source->time(), 1000.0f / kRate, 0.01f);
    EXPECT_TRUE(source->isPlaying()) << "held, not stopped";
    world.SetApplicationPaused(false);
    const std::vector<float> out = Render(400);
    const std::span<const int16_t> samples = clip->data();
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], samples[1000 + i] / 32768.0f, 1e-4f) << "sample " << i;
}

TEST_F(LoopbackTest, OneShotEndsOnTheDeviceAndLoopGoesOn) {
    AudioSource* once = MakeSource("once");
    AudioSource* looped = MakeSource("looped");
    looped->SetLoop(true);
    once->Play();
    Render(kRate / 2 + 200);  // past the half-second clip
    EXPECT_FALSE(once->isPlaying());
    looped->Play();
    // 8000 frames are two full passes of the clip.
    Render(kRate);
    EXPECT_TRUE(looped->isPlaying());
}

TEST_F(LoopbackTest, DeviceVoicesAreHeldOnlyByEnabledSourcesAndFreedOnDestroy) {
    AudioDevice& device = AudioDevice::Get();
    AudioSource* a = MakeSource("a");
    AudioSource* b = MakeSource("b");
    EXPECT_EQ(device.sourcesInUse(), 0) << "no voice before the first play";
    a->Play();
    b->Play();
    EXPECT_EQ(device.sourcesInUse(), 2);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(device.sourcesInUse(), 1);
    world.Destroy(b->gameObject());
    // The clock is still at 0, so this runs exactly one frame after Destroy before the voices are
    // counted.
    RunUntil(kFrame);
    EXPECT_EQ(device.sourcesInUse(), 0);
    a->gameObject()->SetActive(true);
    // Reactivation does not resume playback, so the source has to be played again to take a voice.
    a->Play();
    EXPECT_EQ(device.sourcesInUse(), 1) << "a freed voice is reused";
    EXPECT_TRUE(a->isPlaying());
}

TEST_F(LoopbackTest, ReopenedDeviceReuploadsClipsAndOldVoicesReadAsStopped) {
    AudioSource* source = MakeSource();
    source->SetLoop(true);
    source->Play();
    // Opening again replaces the device under a playing source. Even a looping one then reads as
    // stopped, and its next Play has to work on the new device.
    AudioDevice::Get().OpenLoopback(kRate, 1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_LT(Peak(Render(200)), 1e-4f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(Peak(Render(400)), 0.5f, 0.01f);
}

// ---- The system's output device (the null one in CI) ---------------------------------------------

TEST_F(AudioSourceTest, OnAnOpenedDeviceStateFollowsTheDevice) {
    AudioDevice& device = AudioDevice::Get();
    device.Close();
    if (!device.EnsureOpen()) GTEST_SKIP() << "no output device here";
    AudioSource* source = MakeSource();
    // The loop keeps the half-second clip from running out before the check, as a real device
    // plays on by itself, without world ticks.
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device.output(), AudioOutput::Device);
}

}  // namespace
