// Audio clips: length, rate and channels, and loading through the resource loader (WAV and Ogg by
// name, damaged files logged, the generated game sounds).

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/io/Resources.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace peckish::test;

// Builds WAV bytes in memory and turns them into clips, first directly from bytes and then through
// the resource loader. The loader tests share a fixture that points the process-wide resource root
// at a temporary folder and catches log messages, so a test writes its files there before asking
// for them by name. The last test points the root at the game's real content instead.
const std::string kOggFixture = std::string(PECKISH_SOURCE_DIR) + "/tests/audio/fixtures/tone-stereo.ogg";

TEST(AudioClip, KnowsItsLengthRateChannelsAndName) {
    // The 22050 values are interleaved stereo, so they make 11025 frames, and 11025 / 22050 Hz
    // gives 0.5 s; samples() counts frames, not single values.
    auto clip = engine::AudioClip::FromBytes(
        Wav({.channels = 2, .sampleRate = 22050}, Pcm16(std::vector<int16_t>(22050))), "Sound/Test/beep",
        nullptr);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->samples(), 11025u);
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_EQ(clip->kind(), engine::AssetKind::AudioClip);
}

class ClipLoading : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "Sound");
        engine::Resources::SetRoot(dir.path());
    }
    // The root is static and outlives the test, so it is put back before the temporary folder is
    // destroyed with the fixture.
    void TearDown() override { engine::Resources::SetRoot("content"); }
    TempDir dir;
    LogCatcher log;
};

TEST_F(ClipLoading, LoadsWavAndOggByName) {
    WriteFile(dir.file("Sound/beep.wav"), Wav({}, Pcm16(Sine(8000, 500, 0.25, 0.5))));
    std::filesystem::copy_file(kOggFixture, dir.path() / "Sound" / "tone.ogg");
    auto beep = engine::Resources::Load<engine::AudioClip>("Sound/beep");
    auto tone = engine::Resources::Load<engine::AudioClip>("Sound/tone");
    ASSERT_TRUE(beep);
    ASSERT_TRUE(tone);
    EXPECT_FLOAT_EQ(beep->length(), 0.25f);
    EXPECT_NEAR(tone->length(), 0.25f, 0.001f);
    EXPECT_EQ(tone->channels(), 2);
    EXPECT_EQ(tone->name(), "tone");
    // A second load of the same name must compare equal to the first result, not yield a separate
    // clip.
    EXPECT_EQ(engine::Resources::Load<engine::AudioClip>("Sound/beep"), beep);
    EXPECT_TRUE(log.Of(engine::LogType::Error).empty());
}

TEST_F(ClipLoading, DamagedFileIsALoggedErrorAndNoAsset) {
    std::vector<uint8_t> broken = Wav({}, Pcm16({1, 2, 3, 4}));
    // Drops the last 16-bit sample while the headers still declare all four.
    broken.resize(broken.size() - 2);
    WriteFile(dir.file("Sound/broken.wav"), broken);
    EXPECT_FALSE(engine::Resources::Load<engine::AudioClip>("Sound/broken"));
    EXPECT_EQ(log.Count(engine::LogType::Error, "broken.wav: not loaded as an audio clip: "), 1);
    EXPECT_FALSE(engine::Resources::Load<engine::AudioClip>("Sound/missing"));
}

TEST_F(ClipLoading, GeneratedGameSoundsLoad) {
    // Overrides the root chosen in SetUp; TearDown resets it afterwards.
    engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
    auto hiton = engine::Resources::Load<engine::AudioClip>("Sound/hiton");
    ASSERT_TRUE(hiton);
    EXPECT_EQ(hiton->name(), "hiton");
    EXPECT_EQ(hiton->frequency(), 44100);
    EXPECT_EQ(hiton->channels(), 1);
    EXPECT_GT(hiton->length(), 0.05f);
    EXPECT_LT(hiton->length(), 0.5f);
    auto music = engine::Resources::Load<engine::AudioClip>("Sound/Bgm");
    ASSERT_TRUE(music);
    EXPECT_GE(music->length(), 8.0f);
}

}  // namespace
