#pragma once
// The two quality levels, switched at run time (the game picks one from the device class).
//
//   level 0 (low):  no multisampling, no shadows, particle emission and limits halved;
//   level 1 (high): 4x multisampling, shadows from the main light, full particle counts.
//
// A switch takes effect from the next rendered frame; the multisampled buffers are rebuilt then.

namespace engine {

class QualitySettings {
public:
    static constexpr int kLevelCount = 2;

    static int GetQualityLevel() { return s_level; }
    // Out-of-range levels are clamped (and logged). `applyExpensiveChanges` is accepted for callers
    // that pass it; every change applies at the next frame either way.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const char* LevelName(int level);

    // What the current level means.
    static int msaaSamples() { return s_level >= 1 ? 4 : 0; }
    static bool shadows() { return s_level >= 1; }
    static float particleScale() { return s_level >= 1 ? 1.0f : 0.5f; }

private:
    static inline int s_level = 1;
};

}  // namespace engine
