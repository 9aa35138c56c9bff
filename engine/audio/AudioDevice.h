#pragma once
// The process's one audio output, opened lazily on the first play. When no output device can be
// opened, one warning is logged and the engine runs silent (without trying again until Close): every
// audio call still works, and a
// source's playing state follows its clip's length on the engine's clock, so game logic that waits
// for a sound behaves the same. Tests use the loopback output, which mixes only when asked to and
// hands back the samples.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class AudioOutput {
    Closed,    // nothing opened yet; the next play opens the device
    Device,    // a sound card (or the system's sound server)
    Loopback,  // mixed into memory on request (tests)
    Silent,    // no output: sources keep time without sound
};

const char* AudioOutputName(AudioOutput output);

class AudioDevice {
public:
    static AudioDevice& Get();
    // The device while the process is running; null once static teardown has destroyed it.
    static AudioDevice* IfAlive();

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the output when nothing is open yet (falling back to silent). True when sound is mixed.
    bool EnsureOpen();
    AudioOutput output() const { return m_output; }
    bool audible() const { return m_output == AudioOutput::Device || m_output == AudioOutput::Loopback; }

    // The output device opened next time, by its system name; empty (the default) is the system's own
    // choice.
    void SetDeviceName(std::string name) { m_deviceName = std::move(name); }
    const std::string& deviceName() const { return m_deviceName; }

    // Closes any output and stays silent until Close (headless runs that want no sound at all).
    void RunSilent();
    // Closes any output and mixes into memory at this rate and channel count (1 or 2) until Close.
    // False (and silent) when the audio library lacks loopback mixing.
    bool OpenLoopback(int sampleRate, int channels);
    // Loopback only: mixes the next frames (out.size() / channels of them) into out, interleaved,
    // in [-1, 1]. Any other output fills out with zeros.
    void Render(std::span<float> out);
    int loopbackChannels() const { return m_loopbackChannels; }
    // Releases everything; the next play opens the output again.
    void Close();

    // The application's pause: holds every sound where it is until SetPaused(false). The output
    // stops mixing (sounds started meanwhile wait too), and sources without a device voice stop
    // keeping time. Close ends the pause.
    void SetPaused(bool paused);
    bool paused() const { return m_paused; }
    // The clock sources keep time on: the engine's real-time clock less the time spent paused.
    double clock() const;

    // Changes each time an output is closed: device objects made under an older one are gone.
    uint32_t generation() const { return m_generation; }

    // Device voices held by audio sources now.
    int sourcesInUse() const { return m_sourcesInUse; }

    // Engine side (sources and clips). Sources are pooled: a released one is reset and reused.
    unsigned AcquireSource();
    void ReleaseSource(unsigned source);
    unsigned CreateBuffer(std::span<const int16_t> samples, int channels, int sampleRate);
    void DeleteBuffer(unsigned buffer);
    void ApplyListenerVolume(float volume);

private:
    AudioDevice();
    bool OpenDevice();
    void MakeContext(const int* attributes);
    // Pauses or resumes the mixing of an opened sound card.
    void HoldDevice(bool hold);

    struct Handles;
    std::unique_ptr<Handles> m_al;
    AudioOutput m_output = AudioOutput::Closed;
    std::string m_deviceName;
    std::vector<unsigned> m_freeSources;
    uint32_t m_generation = 1;
    int m_loopbackChannels = 0;
    int m_sourcesInUse = 0;
    bool m_warnedNoSources = false;
    bool m_warnedNoPause = false;
    bool m_paused = false;
    double m_pausedAt = 0;     // the real-time clock when the pause began
    double m_pausedTotal = 0;  // seconds of earlier pauses
};

}  // namespace engine
