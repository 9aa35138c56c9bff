// The sound clips generated at build time, read back from the content root the way the game finds
// them ("Sound/" + name): format, level, length, the rising pickup series and the music loop point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
// Dividing by 32767 makes the largest positive sample exactly 1; -32768 comes out slightly beyond
// -1, which is why the full-scale test uses >= rather than ==.
constexpr double kFullScale = 32767.0;

// Each name is both the file's stem and a test name, so it must keep to letters, digits and
// underscores. The music is left out because the length limit for effects does not apply to it.
const std::vector<std::string> kEffects = {
    "release",      "hiton",        "hit",          "broken",       "defeat",
    "glassbroken",  "victory",      "CollectItem1", "CollectItem2", "CollectItem3",
    "CollectItem4", "CollectItem5", "CollectItem6", "CollectItem7", "CollectItem8",
};

std::vector<std::string> AllClips() {
    std::vector<std::string> all = kEffects;
    all.push_back("Bgm");
    return all;
}

std::filesystem::path ClipPath(const std::string& name) {
    return std::filesystem::path(PECKISH_CONTENT_ROOT) / "Sound" / (name + ".wav");
}

// A clip as the game would play it: samples scaled to [-1, 1].
struct Clip {
    std::vector<double> samples;
    // Each failure is found before any sample is stored, so a clip with an error has no samples.
    std::string error;  // empty when the file is a 16-bit PCM mono WAV at 44.1 kHz

    double Seconds() const { return static_cast<double>(samples.size()) / kRate; }
};

// Little-endian read; the caller checks that four bytes are there. Without the cast to unsigned
// char, a byte from 0x80 up could be sign-extended and overwrite the higher bits. Bytes 44 AC 00
// 00 give 44100.
std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

// Walks the RIFF chunks; rejects anything but the one format the clips are written in.
Clip ReadClip(const std::filesystem::path& path) {
    Clip clip;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        clip.error = "cannot open " + path.string();
        return clip;
    }
    const std::string b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The length test comes first so that both compares start inside the string.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        clip.error = "not a RIFF/WAVE file";
        return clip;
    }
    bool haveFormat = false;
    // Continues only while a full 8-byte chunk header remains, and moves on by at least 8 each
    // time, so empty chunks cannot stall it.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees body <= b.size(), so the subtraction cannot wrap, whereas
        // adding a huge size to body could where size_t has 32 bits.
        if (size > b.size() - body) {
            clip.error = "chunk " + id + " runs past the end of the file";
            return clip;
        }
        if (id == "fmt ") {
            // The size test guards the reads after it. They take the format tag at offset 0,
            // channels at 2, sample rate at 4 and bits per sample at 14.
            if (size < 16 || U16(b, body) != 1 || U16(b, body + 2) != 1 || U32(b, body + 4) != kRate ||
                U16(b, body + 14) != 16) {
                clip.error = "not 16-bit PCM mono at 44100 Hz";
                return clip;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                clip.error = "data before fmt";
                return clip;
            }
            // An odd last byte is dropped. The cast to int16_t restores the sign that U16 does not
            // carry.
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                clip.samples.push_back(static_cast<std::int16_t>(U16(b, body + i)) / kFullScale);
            }
            return clip;
        }
        // A 5-byte chunk therefore takes 8 + 6 bytes.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    clip.error = "no data chunk";
    return clip;
}

double Rms(const std::vector<double>& x) {
    double sum = 0;
    for (double s : x)
        sum += s * s;
    return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

double PeakDbfs(const std::vector<double>& x) {
    double peak = 0;
    for (double s : x)
        peak = std::max(peak, std::fabs(s));
    // The floor keeps the logarithm finite: pure silence reads as -180 dB, half scale as about -6
    // dB.
    return 20.0 * std::log10(std::max(peak, 1e-9));
}

// Longest stretch of consecutive samples sitting at full scale (the mark of a clipped signal).
int LongestFullScaleRun(const std::vector<double>& x) {
    int longest = 0;
    int run = 0;
    for (double s : x) {
        // One sample below full scale resets the count, so separate peaks do not add up.
        run = std::fabs(s) >= 1.0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Fundamental frequency of a stretch of a clip by the normalised difference function (the first
// clear dip of the self-similarity over lag, refined between lags).
double FundamentalHz(const std::vector<double>& x, double fromSeconds, double minHz, double maxHz) {
    const std::size_t start = static_cast<std::size_t>(fromSeconds * kRate);
    const std::size_t window = 2048;
    // Lags are periods in samples, so the highest pitch sets the shortest lag: 200 to 4000 Hz
    // searches lags 11 to 221.
    const std::size_t minLag = static_cast<std::size_t>(kRate / maxHz);
    const std::size_t maxLag = static_cast<std::size_t>(kRate / minHz) + 1;
    // The sums below read up to index start + window + maxLag. A clip too short for that returns
    // 0, which callers must treat as no pitch found.
    if (start + window + maxLag + 1 > x.size()) return 0.0;
    // Covers one lag beyond maxLag, so that norm[best + 1] exists even when the dip sits at the
    // end of the range.
    std::vector<double> d(maxLag + 2, 0.0);
    for (std::size_t lag = 1; lag <= maxLag + 1; ++lag) {
        for (std::size_t j = 0; j < window; ++j) {
            double diff = x[start + j] - x[start + j + lag];
            d[lag] += diff * diff;
        }
    }
    std::vector<double> norm(d.size(), 1.0);
    double running = 0;
    for (std::size_t lag = 1; lag < d.size(); ++lag) {
        running += d[lag];
        // Divides each difference by the mean of those up to that lag. Raw differences are small
        // at tiny lags simply because neighbouring samples are alike; this lifts them to around 1
        // so they do not pass for a period.
        norm[lag] = running > 0 ? d[lag] * static_cast<double>(lag) / running : 1.0;
    }
    std::size_t best = minLag;
    for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
        if (norm[lag] < norm[best]) best = lag;
        // Takes the first dip under 0.1, not the deepest, because multiples of the period match
        // about as well and would read an octave or more too low. The inner loop slides down to
        // the bottom of that dip. If none is clear enough, the overall minimum stands.
        if (norm[lag] < 0.1) {
            while (lag + 1 <= maxLag && norm[lag + 1] < norm[lag])
                ++lag;
            best = lag;
            break;
        }
    }
    // Fits a parabola through the dip and its two neighbours. Values 0.25, 0.05, 0.15 around lag
    // 50 give a shift of 0.5 * 0.1 / 0.3 = 0.167, so about 879 Hz instead of 882.
    double a = norm[best - 1], b = norm[best], c = norm[best + 1];
    double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0.0;
    // A true minimum lies within half a lag of the lowest sample; the clamp holds back larger
    // shifts when best is not a real dip.
    return kRate / (static_cast<double>(best) + std::clamp(shift, -0.5, 0.5));
}

class SoundClipTest : public testing::TestWithParam<std::string> {};

TEST_P(SoundClipTest, IsAudibleUnclippedAndStartsAndEndsInSilence) {
    const Clip clip = ReadClip(ClipPath(GetParam()));
    ASSERT_EQ(clip.error, "");
    ASSERT_FALSE(clip.samples.empty());
    EXPECT_GT(Rms(clip.samples), 0.01) << "too quiet to hear";
    EXPECT_LT(LongestFullScaleRun(clip.samples), 2) << "clipped";
    const double peak = PeakDbfs(clip.samples);
    // In linear terms the loudest sample must lie between about 0.60 and 0.84 of full scale.
    EXPECT_GT(peak, -4.5) << "mastered around -3 dBFS";
    EXPECT_LT(peak, -1.5) << "mastered around -3 dBFS";
    // A clip that starts or stops away from zero clicks.
    EXPECT_LT(std::fabs(clip.samples.front()), 0.01);
    EXPECT_LT(std::fabs(clip.samples.back()), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Sound, SoundClipTest, testing::ValuesIn(AllClips()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(SoundClips, EffectsAreShort) {
    for (const std::string& name : kEffects) {
        const Clip clip = ReadClip(ClipPath(name));
        ASSERT_EQ(clip.error, "") << name;
        EXPECT_LT(clip.Seconds(), 0.5) << name;
    }
}

TEST(SoundClips, PickupSeriesClimbsOneScaleStepAtATime) {
    std::vector<double> pitches;
    for (int step = 1; step <= 8; ++step) {
        const Clip clip = ReadClip(ClipPath("CollectItem" + std::to_string(step)));
        ASSERT_EQ(clip.error, "") << step;
        // Starts 20 ms in, past the onset of the sound, and needs about 71 ms of clip in total.
        pitches.push_back(FundamentalHz(clip.samples, 0.02, 200.0, 4000.0));
        ASSERT_GT(pitches.back(), 0.0) << "no pitch found in CollectItem" << step;
    }
    for (std::size_t i = 1; i < pitches.size(); ++i) {
        // Pitch steps are ratios, not differences in Hz. The bounds below shut out a repeated note
        // (1.0) and a minor third (1.189). Index i belongs to CollectItem i + 1.
        const double ratio = pitches[i] / pitches[i - 1];
        // A major scale moves by a semitone (1.059) or a whole tone (1.122).
        EXPECT_GT(ratio, 1.03) << "CollectItem" << i + 1 << " at " << pitches[i] << " Hz after "
                               << pitches[i - 1];
        EXPECT_LT(ratio, 1.16) << "CollectItem" << i + 1 << " at " << pitches[i] << " Hz after "
                               << pitches[i - 1];
    }
}

TEST(SoundClips, MusicLoopsWithoutAJump) {
    const Clip clip = ReadClip(ClipPath("Bgm"));
    ASSERT_EQ(clip.error, "");
    EXPECT_GE(clip.Seconds(), 8.0);
    EXPECT_LE(clip.Seconds(), 20.0);
    ASSERT_FALSE(clip.samples.empty());
    const double first = clip.samples.front();
    const double last = clip.samples.back();
    EXPECT_LT(std::fabs(first), 0.01);
    EXPECT_LT(std::fabs(last), 0.01);
    // Tighter than the two limits above together: ends of 0.009 and -0.009 pass those but jump by
    // 0.018 when the music wraps round.
    EXPECT_LT(std::fabs(last - first), 0.005) << "the loop point jumps from " << last << " to " << first;
}

}  // namespace
