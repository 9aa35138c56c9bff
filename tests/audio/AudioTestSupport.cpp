/*
 * Builds WAV files in memory from the inside out: Sine makes samples, Pcm16 turns them into bytes,
 * Wav wraps them with a format chunk, and Riff adds the outer header. The Put helpers append to a
 * growing buffer, low byte first whatever the host's byte order. LogCatcher stands apart and
 * records log messages for tests to count.
 */
#include "tests/audio/AudioTestSupport.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace peckish::test {

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The size field holds the unpadded length: a 3-byte body is stored as size 3 but takes 8 + 3 + 1
// bytes. The id must have at least four characters.
void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
    out.insert(out.end(), id, id + 4);
    PutU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
}

std::vector<uint8_t> FmtBody(const WavHeader& header) {
    // Zero means derive: 16-bit mono gives 1 * 16 / 8 = 2, and at 8000 Hz a byte rate of 16000. An
    // overridden block size also feeds the derived byte rate.
    const uint32_t block = header.blockAlign ? header.blockAlign : header.channels * header.bits / 8u;
    std::vector<uint8_t> b;
    PutU16(b, header.format);
    PutU16(b, header.channels);
    PutU32(b, header.sampleRate);
    PutU32(b, header.byteRate ? header.byteRate : header.sampleRate * block);
    PutU16(b, static_cast<uint16_t>(block));
    PutU16(b, header.bits);
    return b;
}

std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size counts the four bytes of "WAVE" but not the eight bytes before them.
    PutU32(out, static_cast<uint32_t>(chunks.size() + 4));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

std::vector<uint8_t> Wav(const WavHeader& header, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", FmtBody(header));
    PutChunk(chunks, "data", data);
    return Riff(chunks);
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    for (int16_t s : samples)
        PutU16(out, static_cast<uint16_t>(s));
    return out;
}

std::vector<int16_t> Sine(int sampleRate, double hz, double seconds, double amplitude) {
    // Rounded, because truncating a product just below a whole number would lose a sample.
    std::vector<int16_t> out(static_cast<size_t>(std::lround(sampleRate * seconds)));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(2 * std::numbers::pi * hz * i / sampleRate)));
    return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The handler captures this, so the catcher must stay at one address while registered.
LogCatcher::LogCatcher() {
    engine::Log::SetEcho(false);
    m_handler =
        engine::Log::AddHandler([this](const std::string& message, const std::string&, engine::LogType type) {
            m_entries.push_back({type, message});
        });
}

LogCatcher::~LogCatcher() {
    // Runs before m_entries is destroyed, so no message reaches a dead vector.
    engine::Log::RemoveHandler(m_handler);
}

std::vector<std::string> LogCatcher::Of(engine::LogType type) const {
    std::vector<std::string> out;
    for (const Entry& e : m_entries)
        if (e.type == type) out.push_back(e.message);
    return out;
}

// Matches part of a message, so tests need not repeat its full wording.
int LogCatcher::Count(engine::LogType type, const std::string& containing) const {
    int n = 0;
    for (const Entry& e : m_entries)
        if (e.type == type && e.message.find(containing) != std::string::npos) ++n;
    return n;
}

}  // namespace peckish::test
