#pragma once
// Writes a clip as a 16-bit PCM mono WAV file at the signal's rate.

#include <filesystem>
#include <string>

#include "tools/soundgen/Signal.h"

namespace peckish::soundgen {

class WavWriter {
public:
    // Writes next to `path` first and renames over it, so a broken run never leaves a truncated file
    // that looks finished. On failure returns false with the reason in `error`.
    static bool Write(const std::filesystem::path& path, const Signal& signal, std::string& error);
};

}  // namespace peckish::soundgen
