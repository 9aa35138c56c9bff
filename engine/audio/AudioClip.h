#pragma once
// A sound held in memory, loaded from a WAV or Ogg Vorbis file through the resource loader
// ("Sound/hiton"). Audio sources play it; the device copy of its samples is made on first play.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "engine/io/Resources.h"

namespace engine {

class AudioClip final : public Asset {
public:
    static constexpr AssetKind Kind = AssetKind::AudioClip;

    AudioClip(std::string path, DecodedAudio audio);
    ~AudioClip() override;

    // Decodes a file's bytes; null when they are damaged or of a kind that is not read, with the reason
    // in *error.
    static std::shared_ptr<AudioClip> FromBytes(std::span<const uint8_t> bytes, std::string path,
                                                std::string* error);
    // Reads and decodes a file; a failure is logged with the file's name and returns null.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string path);

    // The last segment of the resource path ("hiton" for "Sound/hiton").
    std::string name() const;
    // Duration in seconds.
    float length() const { return m_length; }
    // Frames a second.
    int frequency() const { return m_audio.sampleRate; }
    int channels() const { return m_audio.channels; }
    // Frames (one sample per channel each).
    size_t samples() const { return m_audio.frameCount(); }
    // 16-bit samples, interleaved left/right when stereo.
    std::span<const int16_t> data() const { return m_audio.samples; }

    // Engine side: the device buffer holding the samples, made on first use and again after the device
    // was reopened; 0 when the device cannot take it.
    unsigned DeviceBuffer();

private:
    DecodedAudio m_audio;
    float m_length = 0;
    unsigned m_buffer = 0;
    uint32_t m_bufferGeneration = 0;  // of the device the buffer belongs to; 0 while there is none
};

}  // namespace engine
