/*
 * Decodes WAV and Ogg Vorbis bytes held in memory into interleaved 16-bit samples, telling the two
 * apart by their leading tags. The WAV path walks the chunks, checks the format header and then
 * converts sample by sample. The Ogg path checks the page structure and checksums first, and only
 * then hands the bytes to stb_vorbis. Both paths apply the same limits on channels, sample rate
 * and duration, and a failure at any step returns no audio, with the reason in the caller's string
 * when one was given.
 */
#include "engine/audio/AudioDecoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

namespace {

// Sets the error and returns nothing, so a check reads `return Fail(error, "...")`.
std::nullopt_t Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

// Builds the value from little-endian bytes, so neither the host's byte order nor the pointer's
// alignment matters: 0x44 0xAC gives 0xAC44, 44100. The caller must have checked that the bytes
// exist.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
// Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more would not
// fit a signed int when shifted by 24.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool Tag(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

// Makes a chunk's tag fit for an error message: damaged files can hold any bytes there, so those
// outside printable ASCII become '?'.
std::string ChunkName(const uint8_t* p) {
    std::string name;
    for (int i = 0; i < 4; ++i)
        name += (p[i] >= 0x20 && p[i] < 0x7f) ? static_cast<char>(p[i]) : '?';
    return name;
}

// Maps -1..1 to -32767..32767, so 0.5 becomes 16384 after rounding. Louder input is limited rather
// than wrapped round. NaN needs its own test, since clamp would pass it on and lround has no
// defined result for it.
int16_t FromUnit(double v) {
    if (std::isnan(v)) return 0;
    v = std::clamp(v, -1.0, 1.0);
    return static_cast<int16_t>(std::lround(v * 32767.0));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The fixed tail of the sub-format GUID of an extensible header ({xxxx0000-0000-0010-8000-00aa00389b71}).
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Once ReadWavFormat has returned one of these, blockAlign equals channels × bits / 8 and is not
// zero; the frame arithmetic in DecodeWav and the byte offsets in ReadSample rely on that.
struct WavFormat {
    uint16_t encoding = 0;  // kFormatPcm or kFormatFloat once resolved
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    size_t blockAlign = 0;
};

std::optional<WavFormat> ReadWavFormat(const uint8_t* body, size_t size, std::string* error) {
    if (size < 16) return Fail(error, "the fmt chunk is " + std::to_string(size) + " bytes, shorter than 16");
    WavFormat f;
    f.encoding = U16(body);
    f.channels = U16(body + 2);
    const uint32_t rate = U32(body + 4);
    const uint32_t byteRate = U32(body + 8);
    f.blockAlign = U16(body + 12);
    f.bits = U16(body + 14);
    // An extensible header keeps the real encoding in the first two bytes of a 16-byte GUID at
    // offset 24, hence the minimum of 40 bytes. After this block the encoding is handled as if it
    // had been given directly.
    if (f.encoding == kFormatExtensible) {
        if (size < 40 || U16(body + 16) < 22)
            return Fail(error, "the extensible fmt chunk is too short for its sub-format");
        const uint8_t* guid = body + 24;
        if (std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) != 0)
            return Fail(error, "the extensible fmt chunk names an unknown sub-format");
        f.encoding = U16(guid);
        // Zero counts as not stated. Fewer valid bits than the container holds are accepted, and
        // samples are still read at the container's full width.
        const int validBits = U16(body + 18);
        if (validBits != 0 && validBits > f.bits)
            return Fail(error, "the fmt chunk claims more valid bits than each sample holds");
    }
    if (f.encoding != kFormatPcm && f.encoding != kFormatFloat)
        return Fail(error,
                    "unsupported encoding " + std::to_string(f.encoding) + " (only PCM and float are read)");
    if (f.channels != 1 && f.channels != 2)
        return Fail(error, std::to_string(f.channels) + " channels (only mono and stereo are read)");
    // Each accepted width is a whole number of bytes, so the divisions by 8 further on are exact.
    const bool bitsOk = f.encoding == kFormatPcm
                            ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                            : (f.bits == 32 || f.bits == 64);
    if (!bitsOk)
        return Fail(error, std::to_string(f.bits) + "-bit " + (f.encoding == kFormatPcm ? "PCM" : "float") +
                               " samples are not supported");
    // The comparison is made unsigned, before the conversion to int, so a huge rate is rejected
    // instead of turning negative.
    if (rate < static_cast<uint32_t>(AudioDecoder::kMinSampleRate) ||
        rate > static_cast<uint32_t>(AudioDecoder::kMaxSampleRate))
        return Fail(error, "sample rate " + std::to_string(rate) + " Hz is out of range");
    f.sampleRate = static_cast<int>(rate);
    // 16-bit stereo must give 2 × 2 = 4 bytes a frame, and at 44100 Hz the byte rate tested next
    // must then be 176400.
    if (f.blockAlign != static_cast<size_t>(f.channels) * static_cast<size_t>(f.bits / 8))
        return Fail(error, "block size " + std::to_string(f.blockAlign) + " does not match " +
                               std::to_string(f.channels) + " channels of " + std::to_string(f.bits) +
                               " bits");
    if (byteRate != rate * f.blockAlign)
        return Fail(error, "byte rate " + std::to_string(byteRate) +
                               " does not match the sample rate and block size");
    return f;
}

// The bits of an integer read as a floating-point number of the same size.
template <class To, class From>
To BitsAs(From bits) {
    static_assert(sizeof(To) == sizeof(From));
    To out;
    // Copying the bytes is the well-defined way to reinterpret them; reading through a cast
    // pointer would break the aliasing rules.
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

// Reads one sample of one channel, bits / 8 bytes long, as 16 bits. Wider integers lose their low
// bytes without rounding: the 24-bit bytes 56 34 12 (hex) give 0x1234.
int16_t ReadSample(const uint8_t* p, const WavFormat& f) {
    if (f.encoding == kFormatFloat) {
        if (f.bits == 32) return FromUnit(BitsAs<float>(U32(p)));
        const uint64_t bits = static_cast<uint64_t>(U32(p)) | static_cast<uint64_t>(U32(p + 4)) << 32;
        return FromUnit(BitsAs<double>(bits));
    }
    switch (f.bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128, unlike the wider ones: 0 becomes
            // -32768, 128 becomes 0 and 255 becomes 32512.
            return static_cast<int16_t>((p[0] - 128) * 256);
        case 16:
            return static_cast<int16_t>(U16(p));
        case 24:
            return static_cast<int16_t>(U16(p + 1));  // the top two of three bytes
        default:
            return static_cast<int16_t>(U16(p + 2));  // the top two of four bytes
    }
}

std::string VorbisErrorText(int code) {
    switch (code) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_unexpected_eof:
            return "the stream ends inside its headers";
        case VORBIS_invalid_setup:
            return "invalid setup header";
        case VORBIS_invalid_stream:
            return "not an Ogg Vorbis stream";
        case VORBIS_missing_capture_pattern:
            return "no Ogg page where one should start";
        case VORBIS_invalid_stream_structure_version:
            return "unknown Ogg page version";
        case VORBIS_invalid_first_page:
            return "invalid first page";
        case VORBIS_bad_packet_type:
            return "bad packet type";
        case VORBIS_cant_find_last_page:
            return "no last page";
        case VORBIS_seek_failed:
            return "seek failed";
        case VORBIS_ogg_skeleton_not_supported:
            return "Ogg Skeleton streams are not supported";
        case VORBIS_too_many_channels:
            return "too many channels";
        case VORBIS_feature_not_supported:
            return "uses a feature the decoder lacks (floor 0)";
        default:
            return "decoder error " + std::to_string(code);
    }
}

// Feeds one byte into the Ogg page checksum: a CRC-32 that takes the highest bit first, starts
// from zero and is not inverted at the end, so the reflected CRC-32 of zip files cannot stand in
// for it. The table is built on the first call and holds the effect of eight single-bit steps for
// each byte value.
uint32_t OggCrcStep(uint32_t crc, uint8_t byte) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
}

// Walks the Ogg pages and checks that they tile the file, each with its checksum, in one stream that
// opens and closes where it should. The Vorbis decoder trusts what it reads, so a damaged file (a
// flipped bit, a cut transfer) is caught here, before it gets there.
bool CheckOggPages(std::span<const uint8_t> bytes, std::string* error) {
    constexpr size_t kHeader = 27;
    constexpr uint8_t kContinued = 0x01, kFirst = 0x02, kLast = 0x04;
    uint32_t serial = 0;
    uint32_t sequence = 0;
    size_t pages = 0;
    for (size_t at = 0; at < bytes.size(); ++pages) {
        const std::string where = "page " + std::to_string(pages) + " at byte " + std::to_string(at);
        // Remaining bytes are compared by subtraction, which cannot wrap because the loop
        // condition keeps `at` below the size. The header must be complete before its fields are
        // read.
        if (bytes.size() - at < kHeader) {
            Fail(error, "the stream is cut short inside the header of " + where);
            return false;
        }
        const uint8_t* p = bytes.data() + at;
        if (!Tag(p, "OggS") || p[4] != 0) {
            Fail(error, "no Ogg page where " + where + " should start");
            return false;
        }
        // The fixed header is followed by a table of this many one-byte segment lengths, which
        // must also be present before it is summed.
        const size_t segments = p[26];
        if (bytes.size() - at - kHeader < segments) {
            Fail(error, "the stream is cut short inside the header of " + where);
            return false;
        }
        // The body's length is the sum of the table: segments of 255, 255 and 10 make 520 bytes.
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s)
            body += p[kHeader + s];
        const size_t length = kHeader + segments + body;
        if (bytes.size() - at < length) {
            Fail(error, "the stream is cut short inside " + where);
            return false;
        }
        // The checksum covers the whole page with its own field, bytes 22 to 25, counted as zero,
        // because it was computed before being stored there.
        uint32_t crc = 0;
        for (size_t k = 0; k < length; ++k)
            crc = OggCrcStep(crc, (k >= 22 && k < 26) ? 0 : p[k]);
        if (crc != U32(p + 22)) {
            Fail(error, "damaged data: the checksum of " + where + " does not match");
            return false;
        }
        const uint8_t flags = p[5];
        // The first page sets the serial number that later pages must carry. Its sequence number
        // may be anything; later pages must each count up by one from the page before.
        if (pages == 0) {
            if (!(flags & kFirst) || (flags & kContinued)) {
                Fail(error, "the first page does not open a stream");
                return false;
            }
            serial = U32(p + 14);
        } else if (U32(p + 14) != serial || (flags & kFirst)) {
            Fail(error, "more than one stream in the file (only single-stream files are read)");
            return false;
        } else if (U32(p + 18) != sequence + 1) {
            Fail(error, "a page is missing before " + where);
            return false;
        }
        sequence = U32(p + 18);
        at += length;
        // The last page must end exactly at the end of the input, so trailing bytes fail the
        // check. This is the only way to succeed.
        if (flags & kLast) {
            if (at != bytes.size()) {
                Fail(error, "data after the end of the stream");
                return false;
            }
            return true;
        }
    }
    // Reached when the pages run out without one marked as last, which includes empty input.
    Fail(error, "the stream is cut short (it does not end with its last page)");
    return false;
}

}  // namespace

// The content alone decides the format. In a RIFF file the size field lies between the two tags,
// so the second one is at offset 8.
std::optional<DecodedAudio> AudioDecoder::Decode(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() >= 12 && Tag(bytes.data(), "RIFF") && Tag(bytes.data() + 8, "WAVE"))
        return DecodeWav(bytes, error);
    if (bytes.size() >= 4 && Tag(bytes.data(), "OggS")) return DecodeOgg(bytes, error);
    if (bytes.empty()) return Fail(error, "the file is empty");
    return Fail(error, "neither a WAV nor an Ogg Vorbis file");
}

std::optional<DecodedAudio> AudioDecoder::DecodeWav(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE"))
        return Fail(error, "not a RIFF/WAVE file");
    // Chunks are read up to the end the header gives, or the end of the file when that comes first
    // (some writers get the header's size wrong; a chunk cut off by the file's end is caught below).
    const uint64_t riffEnd = static_cast<uint64_t>(U32(bytes.data() + 4)) + 8;
    const size_t end = static_cast<size_t>(std::min<uint64_t>(riffEnd, bytes.size()));

    // These point into the input, which is not copied. The format is parsed only after the walk,
    // so the fmt and data chunks may come in either order.
    const uint8_t* fmtBody = nullptr;
    size_t fmtSize = 0;
    const uint8_t* dataBody = nullptr;
    size_t dataSize = 0;
    // The condition guarantees a complete chunk header; fewer than 8 bytes left over at the end
    // are ignored.
    for (size_t at = 12; at + 8 <= end;) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = U32(chunk + 4);
        const size_t body = at + 8;
        // The loop condition keeps body at or below end, so the subtraction cannot wrap, whereas
        // adding an untrusted size to body might.
        if (size > end - body)
            return Fail(error, "chunk \"" + ChunkName(chunk) + "\" at byte " + std::to_string(at) +
                                   " claims " + std::to_string(size) +
                                   " bytes and runs past the end of the file (cut short?)");
        if (Tag(chunk, "fmt ")) {
            if (fmtBody) return Fail(error, "two fmt chunks");
            fmtBody = chunk + 8;
            fmtSize = size;
        } else if (Tag(chunk, "data")) {
            if (dataBody) return Fail(error, "two data chunks");
            dataBody = chunk + 8;
            dataSize = size;
        }
        // A 5-byte chunk at offset 12 has its body at 20 and the next chunk at 26. A missing pad
        // byte after the final chunk does no harm, as the loop simply ends. Chunks with other tags
        // are stepped over here too.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    if (!fmtBody) return Fail(error, "no fmt chunk");
    if (!dataBody) return Fail(error, "no data chunk");
    std::optional<WavFormat> format = ReadWavFormat(fmtBody, fmtSize, error);
    if (!format) return std::nullopt;
    if (dataSize % format->blockAlign != 0)
        return Fail(error, "the data chunk holds " + std::to_string(dataSize) +
                               " bytes, not a whole number of " + std::to_string(format->blockAlign) +
                               "-byte frames");
    const size_t frames = dataSize / format->blockAlign;
    if (frames == 0) return Fail(error, "the data chunk holds no samples");
    // The duration is checked before the output is allocated, so an overlong file costs no sample
    // memory.
    if (frames > static_cast<size_t>(format->sampleRate) * kMaxSeconds)
        return Fail(error, "longer than " + std::to_string(kMaxSeconds) + " seconds");

    DecodedAudio out;
    out.sampleRate = format->sampleRate;
    out.channels = format->channels;
    // 4000 bytes of 16-bit stereo are 1000 frames, so 2000 samples of 2 bytes. Count times width
    // equals the data size, which keeps the reads below inside the chunk.
    const size_t count = frames * static_cast<size_t>(format->channels);
    const size_t width = static_cast<size_t>(format->bits / 8);
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i)
        out.samples[i] = ReadSample(dataBody + i * width, *format);
    return out;
}

std::optional<DecodedAudio> AudioDecoder::DecodeOgg(std::span<const uint8_t> bytes, std::string* error) {
    // stb_vorbis takes the length as an int, so a larger size could not be passed on.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return Fail(error, "the file is too large");
    if (!CheckOggPages(bytes, error)) return std::nullopt;
    int code = 0;
    // The null last argument leaves the decoder to allocate its own working memory.
    stb_vorbis* vorbis = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
    if (!vorbis) return Fail(error, "unreadable Ogg Vorbis stream: " + VorbisErrorText(code));
    // Closes the decoder on every way out of the function, including the failure returns below and
    // an exception from a growing vector.
    struct Closer {
        stb_vorbis* v;
        ~Closer() { stb_vorbis_close(v); }
    } closer{vorbis};

    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels != 1 && info.channels != 2)
        return Fail(error, std::to_string(info.channels) + " channels (only mono and stereo are read)");
    if (info.sample_rate < static_cast<unsigned>(kMinSampleRate) ||
        info.sample_rate > static_cast<unsigned>(kMaxSampleRate))
        return Fail(error, "sample rate " + std::to_string(info.sample_rate) + " Hz is out of range");

    DecodedAudio out;
    out.sampleRate = static_cast<int>(info.sample_rate);
    out.channels = info.channels;
    const size_t maxFrames = static_cast<size_t>(info.sample_rate) * kMaxSeconds;
    constexpr int kChunkFrames = 4096;
    // The buffer is sized in single samples, not frames: 8192 for stereo.
    std::vector<short> chunk(static_cast<size_t>(kChunkFrames * info.channels));
    size_t frames = 0;
    for (;;) {
        // The size passed in counts samples over all channels, but the result counts frames per
        // channel. Asking for the stream's own channel count keeps the decoder from mixing
        // channels.
        const int got = stb_vorbis_get_samples_short_interleaved(vorbis, info.channels, chunk.data(),
                                                                 static_cast<int>(chunk.size()));
        if (got <= 0) break;
        // The total is tested before the chunk is appended, so the output never grows past the
        // limit even though the stream's length is not known beforehand.
        frames += static_cast<size_t>(got);
        if (frames > maxFrames) return Fail(error, "longer than " + std::to_string(kMaxSeconds) + " seconds");
        // Only the filled part of the buffer is copied: 100 stereo frames are 200 samples, and
        // what follows them is left from earlier reads.
        out.samples.insert(out.samples.end(), chunk.begin(),
                           chunk.begin() + static_cast<ptrdiff_t>(got) * info.channels);
    }
    // A stream with valid headers but no audio is a failure, as an empty data chunk is for WAV.
    if (frames == 0) return Fail(error, "the stream holds no samples");
    return out;
}

}  // namespace engine
