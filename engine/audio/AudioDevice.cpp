/*
 * Runs the process's single OpenAL output: opens it, lends pooled sources and buffers, pauses it
 * and tears it down. OpenDevice and OpenLoopback put an open device in m_al and pass it to
 * MakeContext, which clears m_al again when it fails; that is the only sign of failure its callers
 * get. Afterwards m_output decides how the other calls behave: with a silent or closed output,
 * source and buffer calls return 0 or do nothing, and Render gives zeros. Close raises
 * m_generation, so code that keeps a source or buffer id must compare generations before using it.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
// The browser's OpenAL has no extension header and no loopback mixing.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
// Without the extension header OpenLoopback compiles to a plain refusal, while output to a sound
// card works as usual.
#define PECKISH_AL_LOOPBACK 1
#endif

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/io/Log.h"
#include "engine/io/Time.h"

namespace engine {

namespace {

AudioDevice* g_instance = nullptr;

constexpr const char* kTag = "audio";

}  // namespace

// Bare handles with no destructor: the context must be destroyed and the device closed before m_al
// is reset, as Close and MakeContext do. The render pointer spells out its signature so that the
// struct compiles without the extension header.
struct AudioDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    void (*render)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;  // alcRenderSamplesSOFT, loopback only
};

const char* AudioOutputName(AudioOutput output) {
    switch (output) {
        case AudioOutput::Closed:
            return "closed";
        case AudioOutput::Device:
            return "device";
        case AudioOutput::Loopback:
            return "loopback";
        case AudioOutput::Silent:
            return "silent";
    }
    return "?";
}

AudioDevice& AudioDevice::Get() {
    static AudioDevice device;
    return device;
}

AudioDevice::AudioDevice() {
    g_instance = this;
}

// Also null before the first Get, since this call never creates the device.
AudioDevice* AudioDevice::IfAlive() {
    return g_instance;
}

AudioDevice::~AudioDevice() {
    Close();
    g_instance = nullptr;
}

bool AudioDevice::EnsureOpen() {
    if (m_output == AudioOutput::Closed && !OpenDevice()) {
        Log::Tagged(LogType::Warning, kTag,
                    "no audio device could be opened" +
                        (m_deviceName.empty() ? std::string() : " (\"" + m_deviceName + "\")") +
                        "; the game runs silent");
        m_output = AudioOutput::Silent;
    }
    return audible();
}

bool AudioDevice::OpenDevice() {
    auto handles = std::make_unique<Handles>();
    handles->device = alcOpenDevice(m_deviceName.empty() ? nullptr : m_deviceName.c_str());
    if (!handles->device) return false;
    m_al = std::move(handles);
    MakeContext(nullptr);
    if (!m_al) return false;
    m_output = AudioOutput::Device;
    Log::Tagged(LogType::Log, kTag,
                std::string("output opened: ") + alcGetString(m_al->device, ALC_DEVICE_SPECIFIER));
    // A pause set while the output was closed reached only m_paused and the clock, so it is put on
    // the new device here.
    if (m_paused) HoldDevice(true);
    return true;
}

void AudioDevice::HoldDevice(bool hold) {
    // Loopback output needs no hold, because Render gives zeros while m_paused is set.
    if (m_output != AudioOutput::Device || !m_al) return;
    if (!alcIsExtensionPresent(m_al->device, "ALC_SOFT_pause_device")) {
        if (hold && !m_warnedNoPause)
            Log::Tagged(LogType::Warning, kTag,
                        "the audio device cannot pause; sounds play on through pauses");
        m_warnedNoPause = true;
        return;
    }
    // The extension's two functions (the browser's OpenAL has them too, but no header naming their type).
    using Hold = void (*)(ALCdevice*);
    auto pause = reinterpret_cast<Hold>(alcGetProcAddress(m_al->device, "alcDevicePauseSOFT"));
    auto resume = reinterpret_cast<Hold>(alcGetProcAddress(m_al->device, "alcDeviceResumeSOFT"));
    if (hold && pause) pause(m_al->device);
    if (!hold && resume) resume(m_al->device);
}

void AudioDevice::SetPaused(bool paused) {
    // A repeated call must stop here: a second pause would move m_pausedAt forward, and a second
    // resume would count the same pause twice.
    if (paused == m_paused) return;
    const double now = Time::realtimeAsDouble();
    if (paused) {
        m_pausedAt = now;
    } else {
        m_pausedTotal += std::max(0.0, now - m_pausedAt);
    }
    m_paused = paused;
    HoldDevice(paused);
}

double AudioDevice::clock() const {
    // Paused at 10 s and resumed at 14 s, m_pausedTotal is 4, so at 15 s the clock reads 11. In a
    // second pause begun at 20 s it stays at 16.
    return (m_paused ? m_pausedAt : Time::realtimeAsDouble()) - m_pausedTotal;
}

// Expects m_al to hold an open device; null attributes take the library's defaults.
void AudioDevice::MakeContext(const int* attributes) {
    m_al->context = alcCreateContext(m_al->device, attributes);
    if (!m_al->context || !alcMakeContextCurrent(m_al->context)) {
        Log::Tagged(LogType::Error, kTag, "the audio device refused a mixing context");
        if (m_al->context) alcDestroyContext(m_al->context);
        alcCloseDevice(m_al->device);
        m_al.reset();
        return;
    }
    // A flat game: no distance fall-off, every source heard as it is.
    alDistanceModel(AL_NONE);
    // A new context starts at full gain, so the volume kept by AudioListener has to be applied
    // each time.
    alListenerf(AL_GAIN, AudioListener::volume());
}

void AudioDevice::RunSilent() {
    Close();
    m_output = AudioOutput::Silent;
}

bool AudioDevice::OpenLoopback(int sampleRate, int channels) {
    Close();
    // Set before the checks so that each early return below leaves the output silent; left closed,
    // the next play would open a sound card.
    m_output = AudioOutput::Silent;
    if (channels != 1 && channels != 2) {
        Log::Tagged(LogType::Error, kTag, "loopback mixing takes 1 or 2 channels");
        return false;
    }
#ifdef PECKISH_AL_LOOPBACK
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        Log::Tagged(LogType::Error, kTag, "the audio library has no loopback mixing");
        return false;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) return false;
    auto handles = std::make_unique<Handles>();
    handles->device = open(nullptr);
    if (!handles->device) return false;
    handles->render = reinterpret_cast<void (*)(ALCdevice*, ALCvoid*, ALCsizei)>(render);
    m_al = std::move(handles);
    // Pairs of key and value, ended by a single 0. Float samples match the span that Render fills.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate,
                                 // Samples come out as mixed, without the output's peak limiter.
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    MakeContext(attributes);
    if (!m_al) return false;
    m_output = AudioOutput::Loopback;
    m_loopbackChannels = channels;
    return true;
#else
    (void)sampleRate;
    Log::Tagged(LogType::Error, kTag, "the audio library has no loopback mixing");
    return false;
#endif
}

void AudioDevice::Render(std::span<float> out) {
    if (m_output != AudioOutput::Loopback || !m_al || m_paused) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    // Only whole frames are mixed: a stereo span of 7 floats gives 3 frames, and the float left
    // over at index 6 is zeroed. The channel count is 1 or 2 whenever the output is Loopback, so
    // the division never meets a zero.
    const auto frames = static_cast<ALCsizei>(out.size() / static_cast<size_t>(m_loopbackChannels));
    std::fill(out.begin() + frames * m_loopbackChannels, out.end(), 0.0f);
    if (frames > 0) m_al->render(m_al->device, out.data(), frames);
}

void AudioDevice::Close() {
    if (m_al) {
        // Pooled sources are deleted while their context is still current, because OpenAL calls
        // act on the current context. The context is then detached before it is destroyed, and the
        // device is closed last, once it has no context left.
        if (!m_freeSources.empty())
            alDeleteSources(static_cast<ALsizei>(m_freeSources.size()), m_freeSources.data());
        // Sources and buffers still held by components and clips go with the context and device;
        // the new generation tells their holders so.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_al->context);
        alcCloseDevice(m_al->device);
        m_al.reset();
    }
    m_freeSources.clear();
    m_sourcesInUse = 0;
    m_output = AudioOutput::Closed;
    m_loopbackChannels = 0;
    m_paused = false;
    m_pausedAt = m_pausedTotal = 0;
    ++m_generation;
}

unsigned AudioDevice::AcquireSource() {
    if (!audible()) return 0;
    ALuint source = 0;
    if (!m_freeSources.empty()) {
        // ReleaseSource has already reset whatever is in the pool, so a reused source goes out as
        // it is.
        source = m_freeSources.back();
        m_freeSources.pop_back();
        ++m_sourcesInUse;
        return source;
    }
    // Clears an error left by an earlier call, so that the check below speaks for alGenSources
    // alone.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        if (!m_warnedNoSources) {
            m_warnedNoSources = true;
            Log::Tagged(LogType::Warning, kTag,
                        "the audio device has no more sources; further sounds keep time silently");
        }
        return 0;
    }
    // Set once for the life of the source; ReleaseSource leaves it alone.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    ++m_sourcesInUse;
    return source;
}

// The id must belong to the current generation: this method cannot tell a stale one, so callers
// check first. Taking the buffer off matters because OpenAL refuses to delete a buffer that is
// still attached to a source.
void AudioDevice::ReleaseSource(unsigned source) {
    if (!audible() || source == 0) return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    m_freeSources.push_back(source);
    --m_sourcesInUse;
}

unsigned AudioDevice::CreateBuffer(std::span<const int16_t> samples, int channels, int sampleRate) {
    if (!audible() || samples.empty()) return 0;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    // The size is in bytes, so 1000 samples are passed as 2000. A channel count other than 2 is
    // taken as mono.
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size_bytes()), sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Tagged(LogType::Error, kTag, "the audio device refused a clip's samples");
        return 0;
    }
    return buffer;
}

void AudioDevice::DeleteBuffer(unsigned buffer) {
    // The id carries no generation, so the caller must know that it was made on the output now
    // open.
    if (audible() && buffer != 0) alDeleteBuffers(1, &buffer);
}

void AudioDevice::ApplyListenerVolume(float volume) {
    // With no context there is nothing to set; MakeContext reads the volume from AudioListener at
    // the next opening.
    if (audible()) alListenerf(AL_GAIN, volume);
}

}  // namespace engine
