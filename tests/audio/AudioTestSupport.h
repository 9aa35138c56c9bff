#pragma once
// Small sound files made in memory for the audio tests, and a log catcher.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Log.h"

namespace peckish::test {

// The fields of a canonical WAV header, each writable wrong on purpose.
struct WavHeader {
    uint16_t format = 1;  // 1 PCM, 3 float
    uint16_t channels = 1;
    uint32_t sampleRate = 8000;
    uint16_t bits = 16;
    uint32_t blockAlign = 0;  // 0: channels * bits / 8
    uint32_t byteRate = 0;    // 0: sampleRate * blockAlign
};

void PutU16(std::vector<uint8_t>& out, uint16_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);
void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body);
std::vector<uint8_t> FmtBody(const WavHeader& header);
// "RIFF" + size + "WAVE" around the given chunks, with the RIFF size matching.
std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks);
// A whole file: fmt chunk then data chunk.
std::vector<uint8_t> Wav(const WavHeader& header, const std::vector<uint8_t>& data);
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples);
// A mono 16-bit sine tone.
std::vector<int16_t> Sine(int sampleRate, double hz, double seconds, double amplitude);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

// Collects what the engine logs while it lives (and keeps it off standard error).
class LogCatcher {
public:
    LogCatcher();
    ~LogCatcher();
    std::vector<std::string> Of(engine::LogType type) const;
    int Count(engine::LogType type, const std::string& containing) const;

private:
    struct Entry {
        engine::LogType type;
        std::string message;
    };
    std::vector<Entry> m_entries;
    int m_handler = 0;
};

}  // namespace peckish::test
