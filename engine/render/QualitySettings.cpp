/*
 * Keeps the stored quality level and the forced render level within the existing range, and
 * recognises by name the renderers that draw on the processor. Both setters go through one clamp,
 * so the header's getters can use the values unchecked.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/io/Log.h"

namespace engine {

namespace {

// With two levels, -1 becomes 0 and 5 becomes 1, each with a logged warning.
int Clamped(int level) {
    if (level >= 0 && level < QualitySettings::kLevelCount) return level;
    const int clamped = level < 0 ? 0 : QualitySettings::kLevelCount - 1;
    Log::Warning("quality level " + std::to_string(level) + " does not exist; using " +
                 std::to_string(clamped));
    return clamped;
}

}  // namespace

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    s_level = Clamped(level);
}

void QualitySettings::ForceRenderLevel(std::optional<int> level) {
    s_forced = level ? std::optional<int>(Clamped(*level)) : std::nullopt;
}

bool QualitySettings::IsSoftwareRendererName(std::string_view renderer) {
    std::string lower(renderer);
    // Taking unsigned char keeps tolower defined for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Mesa's two rasterisers on the processor, and SwiftShader (also behind ANGLE in a browser).
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

const char* QualitySettings::LevelName(int level) {
    return level <= 0 ? "Low" : "High";
}

}  // namespace engine
