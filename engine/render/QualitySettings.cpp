/*
 * Stores the current quality level, clamping and logging requests outside the known range, and
 * gives levels their display names.
 */
#include "engine/render/QualitySettings.h"

#include <string>

#include "engine/io/Log.h"

namespace engine {

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    if (level < 0 || level >= kLevelCount) {
        int clamped = level < 0 ? 0 : kLevelCount - 1;
        Log::Warning("quality level " + std::to_string(level) + " does not exist; using " +
                     std::to_string(clamped));
        level = clamped;
    }
    s_level = level;
}

const char* QualitySettings::LevelName(int level) {
    // Out-of-range levels get a name too: -3 is "Low", 7 is "High".
    return level <= 0 ? "Low" : "High";
}

}  // namespace engine
