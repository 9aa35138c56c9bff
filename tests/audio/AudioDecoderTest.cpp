// Decoding WAV and Ogg Vorbis files: every sample format read, damaged files refused with a reason and
// never a crash.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "engine/audio/AudioDecoder.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

using engine::AudioDecoder;
using engine::DecodedAudio;
using namespace peckish::test;

// Feeds hand-built WAV files and a recorded Ogg fixture to AudioDecoder::Decode and checks the
// 16-bit samples or the reason for refusal. Small builders put the bytes together: raw sample data
// goes into chunks, chunks into a RIFF file, and some files are then patched or cut to damage one
// thing. Most tests walk a table whose row name is printed on failure. The Ogg damage cases rely
// on byte positions and page numbers of the fixture, so replacing that file means updating them.
const std::string kOggFixture = std::string(PECKISH_SOURCE_DIR) + "/tests/audio/fixtures/tone-stereo.ogg";

// Takes ints so that character literals and values such as 0xFF can share one list without
// narrowing errors; only the low 8 bits of each are kept.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

// Copies the bit pattern rather than converting the number, so NaN and values beyond 1.0 reach the
// decoder as they are.
std::vector<uint8_t> Floats32(std::initializer_list<float> values) {
    std::vector<uint8_t> out;
    for (float v : values)
        PutU32(out, std::bit_cast<uint32_t>(v));
    return out;
}

std::vector<uint8_t> Floats64(std::initializer_list<double> values) {
    std::vector<uint8_t> out;
    for (double v : values) {
        const auto bits = std::bit_cast<uint64_t>(v);
        // The low half goes first because WAV data is little-endian: 1.0 is 0x3FF0000000000000, so
        // four zero bytes come before the half that holds the exponent.
        PutU32(out, static_cast<uint32_t>(bits));
        PutU32(out, static_cast<uint32_t>(bits >> 32));
    }
    return out;
}

// An extensible header (as tools write for wide or float samples) around the given sub-format.
std::vector<uint8_t> ExtensibleWav(uint16_t subFormat, uint16_t bits, const std::vector<uint8_t>& data,
                                   uint8_t guidByte = 0x00) {
    // Format 0xFFFE says that the real encoding is in the first two bytes of the sub-format GUID
    // further on, so a decoder must look there for 1 (PCM) or 3 (float).
    WavHeader header{.format = 0xFFFE, .channels = 1, .sampleRate = 8000, .bits = bits};
    std::vector<uint8_t> fmt = FmtBody(header);
    // 22 counts the bytes that follow: 2 for valid bits, 4 for the speaker mask and 16 for the
    // GUID.
    PutU16(fmt, 22);    // extension size
    PutU16(fmt, bits);  // valid bits
    PutU32(fmt, 0x4);   // front centre
    PutU16(fmt, subFormat);
    for (int b : {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
        fmt.push_back(static_cast<uint8_t>(b));
    // Replaces the first of the 14 fixed bytes just appended, which is the third byte of the GUID.
    // The default 0x00 leaves the GUID as it was; another value makes a sub-format that is not the
    // standard one even though its leading code is still valid.
    fmt[fmt.size() - 14] = guidByte;
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", fmt);
    PutChunk(chunks, "data", data);
    return Riff(chunks);
}

// Works on its own copy, so one good file can serve several cases. The value is written
// little-endian, and at + 3 must lie inside the file. In the plain 44-byte header, offset 4 is the
// RIFF size, 16 the fmt chunk size and 40 the data size.
std::vector<uint8_t> WithU32(std::vector<uint8_t> file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return file;
}

// ---- WAV -----------------------------------------------------------------------------------------

struct WavCase {
    const char* name;
    std::vector<uint8_t> file;
    int channels;
    // Expected output, interleaved by channel.
    std::vector<int16_t> samples;
};

TEST(WavDecoding, EverySupportedSampleFormatBecomes16Bit) {
    std::vector<uint8_t> withListFirst;
    // The decoder has to step over the pad byte after these three, or it would look for the next
    // chunk one byte too early.
    PutChunk(withListFirst, "LIST", Bytes({'a', 'b', 'c'}));  // odd size, padded
    PutChunk(withListFirst, "fmt ", FmtBody({}));
    PutChunk(withListFirst, "data", Pcm16({7, -7}));
    std::vector<uint8_t> fmtLast;
    // The samples come before the header that describes them, so they can be read only once the
    // later chunk has been found.
    PutChunk(fmtLast, "data", Pcm16({3}));
    PutChunk(fmtLast, "fmt ", FmtBody({}));

    // Integer formats keep their top 16 bits. 8-bit data is unsigned around 0x80, so 0xFF becomes
    // 127 * 256 = 32512; 24-bit 0x400000 becomes 0x4000 = 16384, and -1 stays -1. Floats are
    // scaled by 32767 and rounded, so 0.5 gives 16383.5 and then 16384, and -1.0 gives -32767; 2.0
    // is clamped and NaN becomes silence.
    const WavCase cases[] = {
        {"pcm16 mono", Wav({}, Pcm16({0, 1000, -32768, 32767})), 1, {0, 1000, -32768, 32767}},
        {"pcm16 stereo", Wav({.channels = 2}, Pcm16({1, -1, 2, -2})), 2, {1, -1, 2, -2}},
        {"pcm8 stereo",
         Wav({.channels = 2, .bits = 8}, Bytes({0x80, 0xFF, 0x00, 0x81})),
         2,
         {0, 32512, -32768, 256}},
        {"pcm24", Wav({.bits = 24}, Bytes({0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF})), 1, {16384, -1}},
        {"pcm32", Wav({.bits = 32}, Bytes({0, 0, 0, 0xC0, 0xFF, 0xFF, 0xFF, 0x7F})), 1, {-16384, 32767}},
        {"float32",
         Wav({.format = 3, .bits = 32}, Floats32({0.5f, -1.0f, 2.0f, NAN})),
         1,
         {16384, -32767, 32767, 0}},
        {"float64", Wav({.format = 3, .bits = 64}, Floats64({-0.5, 1.0})), 1, {-16384, 32767}},
        {"extensible pcm16", ExtensibleWav(1, 16, Pcm16({5, -5})), 1, {5, -5}},
        {"extensible float", ExtensibleWav(3, 32, Floats32({0.25f})), 1, {8192}},
        {"other chunk first", Riff(withListFirst), 1, {7, -7}},
        {"fmt after data", Riff(fmtLast), 1, {3}},
        // Some writers put the wrong size in the header: the chunks still count.
        {"header size past the end", WithU32(Wav({}, Pcm16({9})), 4, 0xFFFFFFFFu), 1, {9}},
    };
    for (const WavCase& c : cases) {
        std::string error;
        std::optional<DecodedAudio> audio = AudioDecoder::Decode(c.file, &error);
        // Stops the test here on failure, since the checks below read through the optional.
        ASSERT_TRUE(audio) << c.name << ": " << error;
        EXPECT_EQ(audio->channels, c.channels) << c.name;
        EXPECT_EQ(audio->sampleRate, 8000) << c.name;
        EXPECT_EQ(audio->samples, c.samples) << c.name;
    }
}

struct DamagedCase {
    const char* name;
    std::vector<uint8_t> file;
    const char* error;  // part of the reason given
};

TEST(WavDecoding, DamagedOrUnsupportedFilesAreRefusedWithTheReason) {
    const std::vector<uint8_t> good = Wav({}, Pcm16({1, 2, 3, 4}));
    std::vector<uint8_t> cut = good;
    // Leaves 5 of the 8 data bytes. The RIFF size is now too large as well, unlike in the case
    // that only patches the data size, and the expected reasons differ.
    cut.resize(cut.size() - 3);
    std::vector<uint8_t> twoFmt, noData, noFmt, shortFmt;
    PutChunk(twoFmt, "fmt ", FmtBody({}));
    PutChunk(twoFmt, "fmt ", FmtBody({}));
    PutChunk(twoFmt, "data", Pcm16({1}));
    PutChunk(noData, "fmt ", FmtBody({}));
    PutChunk(noFmt, "data", Pcm16({1}));
    std::vector<uint8_t> fmt14 = FmtBody({});
    // Cuts off the last two of the 16 basic bytes, the bits-per-sample field.
    fmt14.resize(14);
    PutChunk(shortFmt, "fmt ", fmt14);
    PutChunk(shortFmt, "data", Pcm16({1}));

    // Each row aims at one check. Block size is given by hand where channels times bits would come
    // to zero or a fraction of a byte, as with 12-bit mono at 1.5 bytes. The partial frame has 6
    // bytes of data where a stereo frame takes 4.
    const DamagedCase cases[] = {
        {"empty", {}, "empty"},
        {"text", Bytes({'h', 'e', 'l', 'l', 'o'}), "neither a WAV nor an Ogg"},
        {"cut short", cut, "cut short"},
        {"data size past the end", WithU32(good, 40, 1000), "runs past the end"},
        {"huge chunk size", WithU32(good, 16, 0xFFFFFFF0u), "runs past the end"},
        {"fmt too short", Riff(shortFmt), "shorter than 16"},
        {"adpcm", Wav({.format = 2, .bits = 4, .blockAlign = 2}, Pcm16({1})), "unsupported encoding 2"},
        {"no channels", Wav({.channels = 0, .blockAlign = 2}, Pcm16({1})), "0 channels"},
        {"six channels", Wav({.channels = 6}, Pcm16({1, 2, 3, 4, 5, 6})), "6 channels"},
        {"rate zero", Wav({.sampleRate = 0, .byteRate = 2}, Pcm16({1})), "out of range"},
        {"12-bit", Wav({.bits = 12, .blockAlign = 2}, Pcm16({1})), "12-bit PCM"},
        {"16-bit float", Wav({.format = 3, .bits = 16}, Pcm16({1})), "16-bit float"},
        {"block size", Wav({.blockAlign = 4}, Pcm16({1, 2})), "block size 4"},
        {"byte rate", Wav({.byteRate = 3}, Pcm16({1})), "byte rate 3"},
        {"partial frame", Wav({.channels = 2}, Pcm16({1, 2, 3})), "not a whole number"},
        {"no samples", Wav({}, {}), "no samples"},
        {"no data", Riff(noData), "no data chunk"},
        {"no fmt", Riff(noFmt), "no fmt chunk"},
        {"two fmt", Riff(twoFmt), "two fmt chunks"},
        {"unknown sub-format", ExtensibleWav(1, 16, Pcm16({1}), 0x01), "unknown sub-format"},
        {"extensible ulaw", ExtensibleWav(7, 8, Bytes({1})), "unsupported encoding 7"},
    };
    for (const DamagedCase& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioDecoder::Decode(c.file, &error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": \"" << error << "\"";
    }
}

TEST(WavDecoding, EveryTruncationOfAFileIsRefusedCleanly) {
    const std::vector<uint8_t> good = Wav({.channels = 2}, Pcm16({1, 2, 3, 4, 5, 6}));
    // Stops one byte short of the full file, which would be valid. A cut between two whole frames
    // must fail too, because the header still promises 12 data bytes.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<ptrdiff_t>(n));
        std::string error;
        EXPECT_FALSE(AudioDecoder::Decode(part, &error)) << n << " bytes";
        EXPECT_FALSE(error.empty()) << n << " bytes";
    }
}

// ---- Ogg Vorbis ----------------------------------------------------------------------------------

double ChannelRms(const DecodedAudio& audio, int channel) {
    double sum = 0;
    // Must not be zero, or the division at the end gives NaN.
    const size_t frames = audio.frameCount();
    for (size_t i = 0; i < frames; ++i) {
        // Steps through the interleaved samples one frame at a time and scales them to the range
        // -1 to 1.
        const double s = audio.samples[i * audio.channels + channel] / 32768.0;
        sum += s * s;
    }
    return std::sqrt(sum / static_cast<double>(frames));
}

TEST(OggDecoding, ReadsTheStereoFixture) {
    // A quarter second at 22050 Hz: 440 Hz at half scale on the left, 880 Hz at an eighth on the right.
    std::string error;
    std::optional<DecodedAudio> audio = AudioDecoder::Decode(ReadFile(kOggFixture), &error);
    ASSERT_TRUE(audio) << error;
    EXPECT_EQ(audio->channels, 2);
    EXPECT_EQ(audio->sampleRate, 22050);
    // 0.25 s * 22050 Hz is 5512.5 frames, hence the small tolerance.
    EXPECT_NEAR(static_cast<double>(audio->frameCount()), 5512, 2);
    // The RMS of a sine is its peak divided by the square root of 2, about 0.354 on the left and
    // 0.089 on the right, so swapped channels would fail.
    EXPECT_NEAR(ChannelRms(*audio, 0), 0.5 / std::sqrt(2.0), 0.03);
    EXPECT_NEAR(ChannelRms(*audio, 1), 0.126 / std::sqrt(2.0), 0.015);
}

// One Ogg page holding `body` as a whole stream, with its checksum.
std::vector<uint8_t> OggPage(const std::string& body) {
    // After the magic come version 0 and the flags for first page and last page together.
    std::vector<uint8_t> page = {'O', 'g', 'g', 'S', 0, 0x02 | 0x04};
    page.resize(26, 0);  // granule, serial, sequence, checksum
    page.push_back(1);
    // A single length byte describes the body, so it must stay under 255 bytes; 255 would mean
    // that the packet goes on in another segment.
    page.push_back(static_cast<uint8_t>(body.size()));
    page.insert(page.end(), body.begin(), body.end());
    // The checksum is computed over the whole page while its own four bytes are still zero, as Ogg
    // requires, and only then stored at bytes 22 to 25, low byte first.
    uint32_t crc = 0;
    for (uint8_t byte : page) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int k = 0; k < 4; ++k)
        page[22 + k] = static_cast<uint8_t>(crc >> (8 * k));
    return page;
}

TEST(OggDecoding, DamagedStreamsAreRefusedWithTheReason) {
    const std::vector<uint8_t> good = ReadFile(kOggFixture);
    // Guards the fixed offsets used below.
    ASSERT_GT(good.size(), 200u);
    std::vector<uint8_t> cut(good.begin(), good.end() - 40);  // inside the last audio page
    std::vector<uint8_t> flipped = good;
    // Byte 100 lies in page 1, which starts at byte 58, so that page's checksum no longer matches.
    flipped[100] ^= 0x10;  // inside the setup header
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});

    // Pages are counted from 0. The "hello" page has a correct checksum, so it is refused for not
    // being Vorbis and not as a damaged page.
    const DamagedCase cases[] = {
        {"flipped bit", flipped, "checksum of page 1 at byte 58 does not match"},
        {"last page cut", cut, "cut short inside page 2"},
        {"magic only", Bytes({'O', 'g', 'g', 'S'}), "cut short inside the header of page 0"},
        {"bytes after the stream", trailing, "data after the end of the stream"},
        {"an Ogg stream of something else", OggPage("hello"), "unreadable Ogg Vorbis stream"},
    };
    for (const DamagedCase& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioDecoder::Decode(c.file, &error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": \"" << error << "\"";
    }
}

TEST(OggDecoding, TruncatedOrScrambledStreamsNeverCrash) {
    const std::vector<uint8_t> good = ReadFile(kOggFixture);
    // Steps by 7 bytes to limit the number of decodes; it begins with an empty file and never
    // reaches the full length.
    for (size_t n = 0; n < good.size(); n += 7) {
        std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<ptrdiff_t>(n));
        std::string error;
        EXPECT_FALSE(AudioDecoder::Decode(part, &error)) << n << " bytes";
    }
    // The fixed seed gives the same damaged files on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> file = good;
        // The XOR value is 1 to 255, never 0, so each hit changes its byte, though two hits on the
        // same byte can cancel out.
        for (int flips = 0; flips < 4; ++flips)
            file[random() % file.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        std::string error;
        std::optional<DecodedAudio> audio = AudioDecoder::Decode(file, &error);
        // Either outcome is accepted: decoded audio must hold whole frames, and a refusal must
        // give a reason.
        if (audio) {
            EXPECT_EQ(audio->samples.size() % static_cast<size_t>(audio->channels), 0u);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
