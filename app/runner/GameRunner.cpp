#include "app/runner/GameRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/runner/ContentRoot.h"
#include "engine/audio/AudioDevice.h"
#include "engine/io/Application.h"
#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/io/Random.h"
#include "engine/io/Resources.h"
#include "engine/io/Screen.h"
#include "engine/io/Time.h"
#include "engine/io/Trace.h"
#include "engine/io/WallClock.h"
#include "engine/platform/AdOverlayView.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/RenderScreenshot.h"
#include "engine/render/Window.h"
#include "game/level/LevelPreview.h"
#include "game/player/PlayerProbe.h"
#include "game/ui/ScreenDemo.h"
#include "game/ui/ScreenOpener.h"

namespace peckish::app {

namespace {

// The longest frame time the window hands the game, so that a stall (a dragged window) is not one
// giant step.
constexpr double kMaxFrameTime = 1.0 / 10.0;

// The headless wall clock starts here unless --start-time says otherwise.
constexpr const char* kDefaultStartTime = "2026-01-01T12:00:00+00:00";

std::filesystem::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "peckish";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "peckish";
    return std::filesystem::current_path() / "peckish-data";
}

const char* InputTypeName(engine::InputEvent::Type type) {
    switch (type) {
        case engine::InputEvent::Type::Press:
            return "press";
        case engine::InputEvent::Type::Move:
            return "move";
        case engine::InputEvent::Type::Release:
            return "release";
        case engine::InputEvent::Type::KeyDown:
            return "keydown";
        case engine::InputEvent::Type::KeyUp:
            return "keyup";
        case engine::InputEvent::Type::Text:
            return "text";
    }
    return "?";
}

void TraceInput(const engine::InputEvent& e) {
    nlohmann::ordered_json fields;
    fields["type"] = InputTypeName(e.type);
    switch (e.type) {
        case engine::InputEvent::Type::Press:
        case engine::InputEvent::Type::Move:
        case engine::InputEvent::Type::Release:
            fields["x"] = e.position.x;
            fields["y"] = e.position.y;
            break;
        case engine::InputEvent::Type::KeyDown:
        case engine::InputEvent::Type::KeyUp:
            fields["key"] = engine::KeyName(e.key);
            break;
        case engine::InputEvent::Type::Text:
            fields["text"] = e.text;
            break;
    }
    engine::Trace::Write("input", fields);
}

bool ReadFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    *out = buffer.str();
    return true;
}

}  // namespace

GameRunner::GameRunner(Options options) : m_options(std::move(options)) {}

GameRunner::~GameRunner() {
    Shutdown();
}

bool GameRunner::Setup(std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    // Content.
    std::filesystem::path content = m_options.content.empty() ? DefaultContentRoot() : m_options.content;
    std::error_code ec;
    if (!std::filesystem::is_directory(content, ec))
        return fail("content root not found: " + content.string());
    engine::Resources::SetRoot(content);

    // Script and trace before anything runs, so a bad flag changes nothing.
    if (!m_options.script.empty()) {
        std::string scriptError;
        m_script = Script::Load(m_options.script, &scriptError);
        if (!m_script) return fail(scriptError);
    }
    int64_t start = 0;
    int offset = 0;
    if (m_options.headless) {
        std::string clockError;
        const std::string& text =
            m_options.startTime.empty() ? std::string(kDefaultStartTime) : m_options.startTime;
        if (!engine::WallClock::ParseIso8601(text, &start, &offset, &clockError))
            return fail("--start-time: " + clockError);
    }
    std::string prefsText;
    if (!m_options.prefs.empty() && !ReadFile(m_options.prefs, &prefsText))
        return fail("--prefs: cannot read " + m_options.prefs);

    // Device profile and the phone-side services.
    const engine::platform::DeviceProfile* device = &engine::platform::DeviceProfile::Default();
    if (!m_options.device.empty()) {
        std::string deviceError;
        device = engine::platform::DeviceProfile::Find(m_options.device, &deviceError);
        if (!device) return fail("--device: " + deviceError);
    }
    engine::platform::AdSimulatorSettings adSettings;
    std::string adError;
    if (!adSettings.LoadResource(engine::platform::AdSimulatorSettings::kResourcePath, &adError))
        return fail("ad simulator settings: " + adError);
    adSettings.headless = m_options.headless;
    adSettings.manualClose = m_options.adsManual;
    adSettings.watchEveryVideo = m_options.adsWatchAll;

    // Data folder and the preference store.
    if (!m_options.data.empty()) {
        m_dataFolder = m_options.data;
    } else if (m_options.headless) {
        std::string pattern = (std::filesystem::temp_directory_path() / "peckish-run-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return fail("cannot make a temporary data folder");
        m_dataFolder = pattern;
        m_ownsDataFolder = true;
    } else {
        m_dataFolder = DefaultDataFolder();
    }
    std::filesystem::create_directories(m_dataFolder, ec);
    if (ec) return fail("cannot create the data folder " + m_dataFolder.string() + ": " + ec.message());
    engine::Application::SetPersistentDataPath(m_dataFolder);
    engine::PreferenceStore& store = engine::PreferenceStore::Default();
    store.Open(m_dataFolder.string());
    if (!prefsText.empty()) {
        std::string seedError;
        if (!store.SeedFromJson(prefsText, &seedError))
            return fail("--prefs " + m_options.prefs + ": " + seedError);
    }

    if (!m_options.trace.empty()) {
        std::string traceError;
        if (!engine::Trace::Open(m_options.trace, &traceError)) return fail(traceError);
    }

    // Clocks, seed and input.
    engine::Application::SetExitCode(0);
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Random::Seed(m_options.seed);
    if (m_options.headless) {
        engine::WallClock::Simulate(start, offset);
        engine::AudioDevice::Get().RunSilent();  // sounds keep time on the simulated clock
    } else {
        engine::WallClock::UseSystem();
    }
    // Headless runs take the device's screen; the window reports its own drawable size.
    engine::Screen::SetSize(device->screenWidth, device->screenHeight);
    engine::Screen::SetDpi(device->screenDpi);
    m_platform = std::make_unique<engine::platform::PlatformServices>(*device, adSettings);
    m_platform->OpenDataFolder(m_dataFolder.string());
    m_platform->ads().events().SetObserver(
        [](const engine::platform::AdEvent& e) { engine::Trace::Write("ad", e.ToJson()); });
    m_platform->analytics().SetObserver([](const engine::platform::AnalyticsEvent& e) {
        engine::Trace::Write("analytics", {{"name", e.name}});
    });
    engine::Input::SetObserver([](const engine::InputEvent& e) { TraceInput(e); });

    m_world = std::make_unique<engine::World>();
    m_world->GetSystem<engine::platform::AdOverlayView>();  // draws in the window, nothing headless
    m_world->SetFrameStartHook([this] {
        ApplyFrameStartEvents();
        m_platform->Tick(engine::Time::realtimeAsDouble());
        OpenScreenAfterStartUp();
    });
    // --language reaches the screen demo only; the game's own language is the player data store's.
    ScreenDemo::SetLanguage(m_options.language.value_or(EAppLanguage::English));
    std::string sceneError;
    if (!m_world->LoadScene(m_options.scene, &sceneError)) return fail(sceneError);
    if (m_options.bot) {
        m_bot = std::make_unique<bot::Bot>(m_options.seed);
        m_bot->overlay = [this] { return m_platform->ads().overlay(); };
    }
    if (m_options.level > 0) {
        std::string levelError;
        if (!LevelPreview::Build(*m_world, m_options.level, &levelError)) return fail(levelError);
    }
    return true;
}

void GameRunner::ApplyScriptEvents(int64_t frame) {
    if (!m_script) return;
    m_pending = m_script->EventsOf(frame);
    // Input is queued now and applied as the frame begins; the rest runs in the frame-start hook.
    for (const ScriptEvent* e : m_pending) {
        if (e->kind == ScriptEvent::Kind::Input) engine::Input::Queue(e->input);
    }
}

void GameRunner::ApplyFrameStartEvents() {
    std::vector<const ScriptEvent*> events;
    events.swap(m_pending);
    for (const ScriptEvent* e : events) {
        switch (e->kind) {
            case ScriptEvent::Kind::Input:
                break;
            case ScriptEvent::Kind::Pause:
            case ScriptEvent::Kind::Resume: {
                bool paused = e->kind == ScriptEvent::Kind::Pause;
                engine::Trace::Write("focus", {{"paused", paused}});
                m_world->SetApplicationPaused(paused);
                break;
            }
            case ScriptEvent::Kind::AdClose: {
                std::string adError;
                if (!m_platform->RunAdCommand("close", &adError))
                    engine::Log::Warning(m_options.script + ":" + std::to_string(e->line) + ": " + adError);
                break;
            }
        }
    }
}

void GameRunner::OpenScreenAfterStartUp() {
    // Start-up runs in the first frame; the screen opens as the second begins.
    if (m_options.screen.empty() || m_screenOpened || ++m_startedFrames < 2) return;
    m_screenOpened = true;
    std::string error;
    if (!ScreenOpener::Open(*m_world, m_options.screen, &error)) engine::Log::Error("--screen: " + error);
}

void GameRunner::HeadlessFrame() {
    ++m_frame;
    if (m_bot) m_bot->BeforeFrame();
    ApplyScriptEvents(m_frame);
    double realtime = static_cast<double>(m_frame) * m_options.frameTime;
    m_world->Tick(m_options.frameTime, realtime);
    if (m_options.Probes(m_frame)) PlayerProbe::Write();
}

int GameRunner::RunHeadless() {
    engine::Application::SetPlaying(true);
    for (int64_t i = 0; i < m_options.frames; ++i) {
        HeadlessFrame();
        // A game that cannot run (its start-up failed) ends the run with its status.
        if (m_world->quitRequested() || engine::Application::exitCode() != 0) break;
    }
    Shutdown();
    return engine::Application::exitCode();
}

void GameRunner::UseWindowDpi(int windowWidth) {
    // The window shows the phone's screen at its own size: points keep their size on the glass.
    const engine::platform::DeviceProfile& device = m_platform->device();
    if (device.screenWidth > 0) engine::Screen::SetDpi(device.screenDpi * windowWidth / device.screenWidth);
}

int GameRunner::RunScreenshot() {
    engine::Application::SetPlaying(true);
    UseWindowDpi(540);
    engine::ScreenshotOptions shot;
    shot.width = 540;
    shot.height = 960;
    // With a display the run is shown in the game's window as it plays; without one it renders
    // offscreen.
    const char* display = std::getenv("DISPLAY");
    shot.visible = display && *display;
    shot.beforeFrame = [this](int frame) {
        // Before frame N + 1 the world stands as frame N left it.
        if (frame > 0 && m_options.Probes(frame)) PlayerProbe::Write();
        if (m_bot) m_bot->BeforeFrame();
        ApplyScriptEvents(frame + 1);
    };
    std::string error;
    bool ok = engine::RenderScreenshot(*m_world, static_cast<int>(m_options.frames), m_options.screenshot,
                                       &error, shot);
    Shutdown();
    if (!ok) {
        std::fprintf(stderr, "peckish: %s\n", error.c_str());
        return 1;
    }
    return engine::Application::exitCode();
}

int GameRunner::RunWindow() {
    engine::Window window;
    engine::WindowOptions wo;
    std::string error;
    if (!window.Open(wo, &error)) {
        std::fprintf(stderr, "peckish: cannot open the window: %s\n", error.c_str());
        Shutdown();
        return 1;
    }
    window.Attach(*m_world);
    UseWindowDpi(window.drawableSize().x);
    engine::Application::SetPlaying(true);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    double delta = 1.0 / 60.0;
    for (int64_t frame = 0; m_options.frames < 0 || frame < m_options.frames; ++frame) {
        engine::WindowEvents events = window.Poll();
        if (events.focusLost || events.minimized) m_world->SetApplicationPaused(true);
        if (events.focusGained || events.restored) m_world->SetApplicationPaused(false);
        if (events.quit) m_world->Quit();
        if (m_world->quitRequested()) break;
        double realtime = std::chrono::duration<double>(Clock::now() - start).count();
        if (m_bot) m_bot->BeforeFrame();
        m_world->Tick(delta, realtime);
        if (m_options.Probes(frame + 1)) PlayerProbe::Write();
        window.Present();
        if (m_world->quitRequested()) break;
        // The next frame's time is this frame's measured length, capped so a stall is not one giant step.
        Clock::time_point now = Clock::now();
        delta = std::min(std::chrono::duration<double>(now - last).count(), kMaxFrameTime);
        last = now;
    }
    Shutdown();
    window.Close();
    return engine::Application::exitCode();
}

void GameRunner::Shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    engine::Application::SetPlaying(false);
    engine::Input::SetObserver(nullptr);
    m_world.reset();
    m_platform.reset();
    engine::PreferenceStore::Default().Save();
    engine::PreferenceStore::Default().Close();
    engine::Trace::Close();
    engine::Resources::UnloadAll();
    if (m_ownsDataFolder) {
        std::error_code ec;
        std::filesystem::remove_all(m_dataFolder, ec);
    }
}

int Main(int argc, char** argv) {
    ParseResult parsed = ParseOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
        return parsed.exitCode;
    }
    const Options& options = *parsed.options;
    GameRunner runner(options);
    std::string error;
    if (!runner.Setup(&error)) {
        std::fprintf(stderr, "peckish: %s\n", error.c_str());
        return 2;
    }
    if (options.checkFirst > 0) return runner.RunLevelCheck();
    if (options.minutes > 0) return runner.RunSoak();
    if (options.headless) return runner.RunHeadless();
    if (!options.screenshot.empty()) return runner.RunScreenshot();
    return runner.RunWindow();
}

}  // namespace peckish::app
