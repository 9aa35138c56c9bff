/*
 * Builds the whole WAV file in memory, header first and then the samples, and puts it on disk
 * through a temporary file that is renamed at the end. Integers are emitted byte by byte, lowest
 * first, so the result does not depend on the machine's byte order. Each failure fills in the
 * error text and returns false before the target is replaced.
 */
#include "tools/soundgen/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

namespace peckish::soundgen {

namespace {

void PutU16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::vector<char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The array size of 5 accepts only four-character literals; the terminating zero is not copied.
void PutTag(std::vector<char>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WavWriter::Write(const std::filesystem::path& path, const Signal& signal, std::string& error) {
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(signal.Size()) * 2;
    // The sum is checked in 64 bits, before the header narrows it to its 32-bit size fields.
    if (dataBytes + 36 > std::numeric_limits<std::uint32_t>::max()) {
        error = "clip too long for a WAV file";
        return false;
    }
    const std::uint32_t rate = Signal::kSampleRate;
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // This size leaves out the tag and the size field themselves, 8 of the 44 header bytes: one
    // second of sound is 88200 data bytes, giving 88236 here.
    PutU32(bytes, static_cast<std::uint32_t>(36 + dataBytes));
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutU32(bytes, 16);
    PutU16(bytes, 1);  // PCM
    PutU16(bytes, 1);  // mono
    PutU32(bytes, rate);
    PutU32(bytes, rate * 2);  // bytes per second
    PutU16(bytes, 2);         // bytes per frame
    PutU16(bytes, 16);        // bits per sample
    PutTag(bytes, "data");
    PutU32(bytes, static_cast<std::uint32_t>(dataBytes));
    for (float s : signal.Samples()) {
        // Symmetric range: +1 and -1 both map to 32767 in magnitude.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        // Going through the signed type keeps the two's complement bits, so -1 is stored as
        // 0xFFFF.
        PutU16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }

    std::filesystem::path temp = path;
    temp += ".part";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) {
            error = "cannot open " + temp.string() + " for writing";
            return false;
        }
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing before the test flushes the buffer, so a write that fails only at that point is
        // still noticed.
        file.close();
        if (!file) {
            error = "cannot write " + temp.string();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot move " + temp.string() + " to " + path.string() + ": " + ec.message();
        // The message is already composed, so reusing ec here does not lose the rename's reason.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace peckish::soundgen
