#pragma once
// Turns the bytes of a sound file into 16-bit samples the audio device can take. Reads WAV (integer
// PCM of 8, 16, 24 or 32 bits, or 32/64-bit float) and Ogg Vorbis, mono or stereo. Sound files come
// from the content folder and may be damaged, so every header field and size is checked against the
// file before a sample is read.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Samples of a decoded sound, interleaved left/right when stereo.
struct DecodedAudio {
    int sampleRate = 0;  // frames a second
    int channels = 0;    // 1 or 2
    std::vector<int16_t> samples;

    size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

class AudioDecoder {
public:
    // The longest sound kept in memory as one clip; longer ones are refused rather than filling memory.
    static constexpr int kMaxSeconds = 600;
    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 384000;

    // Tells the format from the first bytes ("RIFF....WAVE" or "OggS"). On failure returns nothing and
    // sets *error to a sentence saying what is wrong with the file.
    static std::optional<DecodedAudio> Decode(std::span<const uint8_t> bytes, std::string* error);
    static std::optional<DecodedAudio> DecodeWav(std::span<const uint8_t> bytes, std::string* error);
    static std::optional<DecodedAudio> DecodeOgg(std::span<const uint8_t> bytes, std::string* error);
};

}  // namespace engine
