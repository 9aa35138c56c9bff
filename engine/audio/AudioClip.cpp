/*
 * Loads sound files into memory and lends their samples to the audio device. The resource loader
 * calls LoadFile, which reads the file and has FromBytes decode it. The device copy is made later
 * by DeviceBuffer and remembered with the device's generation, which tells whether the buffer
 * number is still valid.
 */
#include "engine/audio/AudioClip.h"

#include <fstream>

#include "engine/audio/AudioDevice.h"
#include "engine/io/Log.h"

namespace engine {

namespace {

std::shared_ptr<Asset> LoadClipAsset(const std::filesystem::path& file, const std::string& path) {
    return AudioClip::LoadFile(file, path);
}

// The comma expression registers the loader while globals are initialised; true only gives the
// variable a value.
const bool g_loaderRegistered [[maybe_unused]] =
    (Resources::RegisterLoader(AssetKind::AudioClip, {"wav", "ogg"}, LoadClipAsset), true);

}  // namespace

AudioClip::AudioClip(std::string path, DecodedAudio audio)
    : Asset(Kind, std::move(path)), m_audio(std::move(audio)) {
    if (m_audio.sampleRate > 0)
        m_length = static_cast<float>(static_cast<double>(m_audio.frameCount()) / m_audio.sampleRate);
}

// Asks IfAlive, not Get, because a clip may outlive the device at exit. A buffer of an older
// generation went with its device, and its number may by now name another buffer.
AudioClip::~AudioClip() {
    AudioDevice* device = AudioDevice::IfAlive();
    if (device && m_buffer != 0 && m_bufferGeneration == device->generation()) device->DeleteBuffer(m_buffer);
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::span<const uint8_t> bytes, std::string path,
                                                std::string* error) {
    std::optional<DecodedAudio> audio = AudioDecoder::Decode(bytes, error);
    if (!audio) return nullptr;
    return std::make_shared<AudioClip>(std::move(path), std::move(*audio));
}

// Opening at the end makes tellg give the size. An empty file passes the read and is refused by
// the decoder.
std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string path) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (size < 0 || !in.seekg(0) || !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        Log::Error(file.string() + ": cannot be read");
        return nullptr;
    }
    std::string error;
    std::shared_ptr<AudioClip> clip = FromBytes(bytes, std::move(path), &error);
    if (!clip) Log::Error(file.string() + ": not loaded as an audio clip: " + error);
    return clip;
}

std::string AudioClip::name() const {
    const std::string& p = path();
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// A stale number is overwritten without a delete, as closing the device freed that buffer. After a
// failure m_buffer is 0, so the next call tries again.
unsigned AudioClip::DeviceBuffer() {
    AudioDevice& device = AudioDevice::Get();
    if (!device.audible()) return 0;
    if (m_buffer != 0 && m_bufferGeneration == device.generation()) return m_buffer;
    m_buffer = device.CreateBuffer(m_audio.samples, m_audio.channels, m_audio.sampleRate);
    m_bufferGeneration = m_buffer != 0 ? device.generation() : 0;
    return m_buffer;
}

}  // namespace engine
