#pragma once
// The two quality levels, switched at run time (the game picks one from the device class).
//
//   level 0 (low):  no multisampling, no shadows, meshes lit per vertex, particle emission and
//                   limits halved;
//   level 1 (high): 4x multisampling, shadows from the main light, meshes lit per pixel, full
//                   particle counts.
//
// What the GL device draws follows the render level, which is the quality level unless the
// machine says otherwise: a software OpenGL renderer (no GPU: Mesa's llvmpipe or softpipe,
// SwiftShader) draws at the low level whatever the quality level, and a forced render quality (the
// program's --quality flag) wins over both. Particle counts follow the quality level alone, so that
// a run simulates the same on every machine. A switch takes effect from the next rendered frame;
// the multisampled buffers are rebuilt then.

#include <optional>
#include <string_view>

namespace engine {

class QualitySettings {
public:
    static constexpr int kLevelCount = 2;

    static int GetQualityLevel() { return s_level; }
    // Out-of-range levels are clamped (and logged). `applyExpensiveChanges` is accepted for callers
    // that pass it; every change applies at the next frame either way.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const char* LevelName(int level);

    // The render level forced whatever the machine and the quality level (clamped), or none.
    static void ForceRenderLevel(std::optional<int> level);
    static std::optional<int> forcedRenderLevel() { return s_forced; }
    // Whether the OpenGL renderer in use draws on the processor; the GL device tells it when made.
    static void SetSoftwareRenderer(bool software) { s_software = software; }
    static bool softwareRenderer() { return s_software; }
    // A GL_RENDERER string of a renderer without a GPU.
    static bool IsSoftwareRendererName(std::string_view renderer);

    // The level the GL device draws at, and what it means.
    static int renderLevel() { return s_forced ? *s_forced : s_software ? 0 : s_level; }
    static int msaaSamples() { return renderLevel() >= 1 ? 4 : 0; }
    static bool shadows() { return renderLevel() >= 1; }
    // Particle emission and limits, by the quality level.
    static float particleScale() { return s_level >= 1 ? 1.0f : 0.5f; }

private:
    static inline int s_level = 1;
    static inline std::optional<int> s_forced;
    static inline bool s_software = false;
};

}  // namespace engine
