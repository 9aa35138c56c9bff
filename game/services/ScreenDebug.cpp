/*
 * Buffers log lines and draws them over the whole screen while the console is visible. LogInfo
 * fills the buffer, Update handles the toggle key and also has MDebug report its writer failures,
 * whether or not the console is shown, and OnGUI draws what is held.
 */
#include "game/services/ScreenDebug.h"

#include "engine/io/Application.h"
#include "engine/io/Input.h"
#include "engine/io/Screen.h"
#include "engine/render/Gui.h"
#include "game/services/MDebug.h"

namespace peckish {

ENGINE_COMPONENT(ScreenDebug);

void ScreenDebug::LogInfo(const std::string& message, const std::string& stackTrace, engine::LogType type) {
    if (!engine::Application::isPlaying()) return;
    // The check comes before the append: with 21 lines held, the oldest goes and the new one makes
    // 21 again.
    if (mLines.size() > 20) mLines.erase(mLines.begin());
    mLines.push_back(ConsoleLine{message, stackTrace, type});
}

engine::Color ScreenDebug::ColorOf(engine::LogType type) {
    switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Exception:
            return {1, 0, 0, 1};
        case engine::LogType::Warning:
            return {1, 0.92f, 0.016f, 1};
        case engine::LogType::Assert:
        case engine::LogType::Log:
            return engine::Color::White();
    }
    // Reached only by a value outside the cases above.
    return engine::Color::White();
}

void ScreenDebug::Update() {
    if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) visible = !visible;
    MDebug::ReportWriterFailures();
}

void ScreenDebug::OnGUI() {
    if (!visible || mLines.empty()) return;
    float width = static_cast<float>(engine::Screen::width());
    float height = static_cast<float>(engine::Screen::height());
    float lineHeight = 18;
    // Each line is allotted four line heights, 72 units, so 21 lines give a content height of
    // 1512.
    engine::Gui::BeginScrollView({0, 0, width, height}, scrollPosition,
                                 {0, 0, width - 20, lineHeight * 4 * static_cast<float>(mLines.size())});
    for (const ConsoleLine& line : mLines)
        engine::Gui::Label(line.message, ColorOf(line.type));
    engine::Gui::EndScrollView();
    engine::Gui::SetColor(engine::Color::White());
}

}  // namespace peckish
