#pragma once
// The on-screen console: keeps the last lines the diagnostics chain sends and draws them in a
// scrolling list, coloured by kind. Escape toggles it.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/scene/Color.h"
#include "game/core/MonoSingleton.h"

namespace peckish {

struct ConsoleLine {  // the design's `Log` record
    std::string message;
    std::string stackTrace;
    engine::LogType type = engine::LogType::Log;
};

class ScreenDebug : public MonoSingleton<ScreenDebug> {
public:
    // Dropped unless the game is playing; at most 21 lines are kept.
    void LogInfo(const std::string& message, const std::string& stackTrace, engine::LogType type);
    void Clear() { mLines.clear(); }
    bool isVisible() const { return visible; }
    void SetVisible(bool v) { visible = v; }
    const std::vector<ConsoleLine>& lines() const { return mLines; }

    static engine::Color ColorOf(engine::LogType type);

    void Update() override;
    void OnGUI() override;

private:
    std::vector<ConsoleLine> mLines;
    glm::vec2 scrollPosition{0.0f};
    bool visible = true;
};

}  // namespace peckish
