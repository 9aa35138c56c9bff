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
#include "engine/io/BoundedRead.h"
#include "engine/io/FolderLock.h"
#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/MainLoop.h"
#include "engine/io/PreferenceStore.h"
#include "engine/io/Random.h"
#include "engine/io/Resources.h"
#include "engine/io/Screen.h"
#include "engine/io/Time.h"
#include "engine/io/Trace.h"
#include "engine/io/WallClock.h"
#include "engine/platform/AdOverlayView.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderScreenshot.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/core/MyGameManager.h"
#include "game/level/LevelPreview.h"
#include "game/player/PlayerProbe.h"
#include "game/progress/PlayerData.h"
#include "game/ui/ScreenDemo.h"
#include "game/ui/ScreenOpener.h"

namespace peckish::app {

namespace {

// The longest frame time the window hands the game, so that a stall (a dragged window) is not one
// giant step.
constexpr double kMaxFrameTime = 1.0 / 10.0;

// What to do when the game's window cannot be shown.
constexpr const char* kNoWindowAdvice =
    "play headless (--headless --frames N) or under a virtual display (xvfb-run -a ./play)";

// The headless wall clock starts here unless --start-time says otherwise.
constexpr const char* kDefaultStartTime = "2026-01-01T12:00:00+00:00";

// A variable that is set but empty counts as unset, so the search moves on to the next choice and
// ends at a folder under the working directory.
std::filesystem::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "peckish";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "peckish";
    return std::filesystem::current_path() / "peckish-data";
}

// Writes just the fields that the event type carries, so a key event has no x or y in the trace.
// The ordered JSON type keeps insertion order, which puts the type first.
void TraceInput(const engine::InputEvent& e) {
    nlohmann::ordered_json fields;
    fields["type"] = ScriptVerb(e.type);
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

// PECKISH_CHECK_WORLD=1 (the tests set it): the world's check runs after every frame.
bool WorldCheckRequested() {
    const char* value = std::getenv("PECKISH_CHECK_WORLD");
    return value && std::string(value) == "1";
}

bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// The largest --prefs file read: a store is some kilobytes.
constexpr size_t kMaxPrefsBytes = 16 * 1024 * 1024;

}  // namespace

// The window and the clocks of a window run, kept between its frames.
struct GameRunner::WindowRun {
    using Clock = std::chrono::steady_clock;
    engine::Window window;
    Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    double delta = 1.0 / 60.0;  // the next frame's length: the last frame's, measured

    double Elapsed() const { return std::chrono::duration<double>(Clock::now() - start).count(); }
    // The next frame's time is this frame's measured length, capped so a stall is not one giant step.
    void MeasureFrame() {
        const Clock::time_point now = Clock::now();
        delta = std::min(std::chrono::duration<double>(now - last).count(), kMaxFrameTime);
        last = now;
    }
};

GameRunner::GameRunner(Options options) : m_options(std::move(options)) {}

// Covers a Setup that fails part way, where Main returns without calling Shutdown. After a
// finished run this second call does nothing.
GameRunner::~GameRunner() {
    Shutdown();
}

bool GameRunner::Setup(std::string* error) {
    // Up to the store, each phase only reads and checks (the record file aside), so that a bad flag
    // or file leaves the saved data as it was.
    if (!FindContent(error) || !ReadScript(error) || !ChooseStartTime(error) || !ReadPrefsFile(error) ||
        !ChooseDevice(error) || !CreateRecord(error) || !OpenStore(error))
        return false;
    if (m_recorder) m_recorder->Settings(m_options);
    if (!OpenTrace(error)) return false;
    StartClocks();
    StartServices();
    return LoadScene(error);
}

bool GameRunner::FindContent(std::string* error) {
    const std::filesystem::path content =
        m_options.content.empty() ? DefaultContentRoot() : m_options.content;
    std::error_code ec;
    if (!std::filesystem::is_directory(content, ec))
        return Fail(error,
                    "content root not found: " + content.string() + " (give the folder with --content DIR)");
    engine::Resources::SetRoot(content);
    return true;
}

bool GameRunner::ReadScript(std::string* error) {
    if (m_options.script.empty()) return true;
    m_script = Script::Load(m_options.script, error);
    if (!m_script || !m_script->ApplySettings(m_options, error)) return false;
    if (m_script->hasClockOrScreen() && !m_options.headless)
        return Fail(error, m_options.script + ": time and screen lines apply to headless runs (--replay)");
    // A replay runs as long as its record (or stops earlier with --frames).
    if (!m_options.replay.empty() && (!m_options.Given("frames") || m_options.frames > m_script->lastFrame()))
        m_options.frames = m_script->lastFrame();
    return true;
}

bool GameRunner::ChooseStartTime(std::string* error) {
    if (m_options.headless) {
        const std::string text = m_options.startTime.empty() ? kDefaultStartTime : m_options.startTime;
        std::string clockError;
        if (!engine::WallClock::ParseIso8601(text, &m_startUnixSeconds, &m_utcOffsetMinutes, &clockError))
            return Fail(error, m_options.Source("start-time") + clockError);
    } else if (!m_options.record.empty()) {
        // A recorded window run keeps the wall clock it started with running on the real-time clock,
        // so that its replay reads the same dates and times.
        engine::WallClock::UseSystem();
        const engine::LocalDateTime now = engine::WallClock::Now();
        m_startUnixSeconds = now.unixSeconds;
        m_utcOffsetMinutes = now.utcOffsetMinutes;
    } else {
        return true;
    }
    m_options.startTime = engine::WallClock::FormatIso8601(m_startUnixSeconds, m_utcOffsetMinutes);
    return true;
}

bool GameRunner::ReadPrefsFile(std::string* error) {
    if (m_options.prefs.empty()) return true;
    std::string readError;
    if (!engine::ReadFileBounded(m_options.prefs, kMaxPrefsBytes, &m_options.prefsJson, &readError))
        return Fail(error, "--prefs: " + readError);
    return true;
}

bool GameRunner::ChooseDevice(std::string* error) {
    // What is drawn follows the renderer unless --quality says otherwise; nothing of the run's
    // simulation depends on it.
    engine::QualitySettings::ForceRenderLevel(m_options.quality);
    m_device = &engine::platform::DeviceProfile::Default();
    if (!m_options.device.empty()) {
        std::string deviceError;
        m_device = engine::platform::DeviceProfile::Find(m_options.device, &deviceError);
        if (!m_device) return Fail(error, m_options.Source("device") + deviceError);
    }
    m_options.device = m_device->name;
    std::string adError;
    if (!m_adSettings.LoadResource(engine::platform::AdSimulatorSettings::kResourcePath, &adError))
        return Fail(error, "ad simulator settings: " + adError);
    m_options.adsHeadless = m_options.adsHeadless.value_or(m_options.headless);
    m_adSettings.headless = *m_options.adsHeadless;
    m_adSettings.manualClose = m_options.adsManual;
    m_adSettings.watchEveryVideo = m_options.adsWatchAll;
    return true;
}

bool GameRunner::CreateRecord(std::string* error) {
    if (m_options.record.empty()) return true;
    m_recorder = RunRecorder::Create(m_options.record, error);
    return m_recorder != nullptr;
}

bool GameRunner::OpenStore(std::string* error) {
    if (!m_options.data.empty()) {
        m_dataFolder = m_options.data;
    } else if (m_options.headless) {
        std::string pattern = (std::filesystem::temp_directory_path() / "peckish-run-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return Fail(error, "cannot make a temporary data folder");
        m_dataFolder = pattern;
        m_ownsDataFolder = true;
    } else {
        m_dataFolder = DefaultDataFolder();
    }
    std::error_code ec;
    std::filesystem::create_directories(m_dataFolder, ec);
    if (ec)
        return Fail(error, "cannot create the data folder " + m_dataFolder.string() + ": " + ec.message());
    // One game a data folder: two would each keep their own values and overwrite the other's.
    std::string lockError;
    switch (m_folderLock.Acquire(m_dataFolder.string(), &lockError)) {
        case engine::FolderLock::Result::Locked:
            break;
        case engine::FolderLock::Result::InUse:
            m_setupFailure = 1;
            return Fail(
                error, "the data folder " + m_dataFolder.string() + " is in use by another copy of the game");
        case engine::FolderLock::Result::Unguarded:
            engine::Log::Warning("data folder: " + lockError +
                                 "; nothing stops a second copy of the game from using it too");
            break;
    }
    engine::Application::SetPersistentDataPath(m_dataFolder);
    engine::PreferenceStore& store = engine::PreferenceStore::Default();
    store.Open(m_dataFolder.string());
    if (!m_options.replay.empty() && store.size() > 0)
        return Fail(error, "--replay starts from the store it recorded, and the data folder " +
                               m_dataFolder.string() +
                               " holds saved data; give a new or empty --data folder (nothing was changed)");
    // The game's own keys must hold the kind the game reads them as, or the game would quietly take a
    // string of coins for none. A record holds the store as it was and is taken as it is.
    engine::PreferenceStore::SeedCheck gameKeys;
    if (m_options.replay.empty()) gameKeys = PlayerData::KindNeeded;
    std::string seedError;
    if (!m_options.prefsJson.empty() && !store.SeedFromJson(m_options.prefsJson, &seedError, gameKeys)) {
        if (m_options.scriptLines.count("prefs"))
            return Fail(error, m_options.Source("prefs") + "prefs: " + seedError);
        return Fail(error, "--prefs " + m_options.prefs + ": " + seedError);
    }
    return true;
}

bool GameRunner::OpenTrace(std::string* error) {
    return m_options.trace.empty() || engine::Trace::Open(m_options.trace, error);
}

void GameRunner::StartClocks() {
    engine::Application::SetExitCode(0);
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Random::Seed(m_options.seed);
    if (m_options.headless) {
        engine::WallClock::Simulate(m_startUnixSeconds, m_utcOffsetMinutes);
        engine::AudioDevice::Get().RunSilent();  // sounds keep time on the simulated clock
    } else if (m_recorder) {
        engine::WallClock::Simulate(m_startUnixSeconds, m_utcOffsetMinutes);
    } else {
        engine::WallClock::UseSystem();
    }
    // Headless runs take the device's screen; the window reports its own drawable size.
    engine::Screen::SetSize(m_device->screenWidth, m_device->screenHeight);
    engine::Screen::SetDpi(m_device->screenDpi);
}

void GameRunner::StartServices() {
    m_platform = std::make_unique<engine::platform::PlatformServices>(*m_device, m_adSettings);
    m_platform->OpenDataFolder(m_dataFolder.string());
    m_platform->ads().events().SetObserver(
        [](const engine::platform::AdEvent& e) { engine::Trace::Write("ad", e.ToJson()); });
    m_platform->analytics().SetObserver([](const engine::platform::AnalyticsEvent& e) {
        engine::Trace::Write("analytics", {{"name", e.name}});
    });
    engine::Input::SetObserver([](const engine::InputEvent& e) { TraceInput(e); });
    if (m_recorder)
        engine::Input::SetQueueObserver(
            [this](const engine::InputEvent& e) { m_recorder->Input(m_frame, e); });
}

bool GameRunner::LoadScene(std::string* error) {
    m_world = std::make_unique<engine::World>();
    m_world->GetSystem<engine::platform::AdOverlayView>();  // draws in the window, nothing headless
    m_checksWorld = WorldCheckRequested();
    if (m_checksWorld)
        engine::World::ValidateEveryFrame(
            [this](const engine::World&, const std::vector<std::string>& problems) {
                WorldBroken(problems);
            });
    m_world->GetSystem<engine::Renderer>().SetInterpolation(!m_options.noInterpolation);
    // The app is paused while it is in the background or a full-screen ad covers it.
    m_platform->SetPauseHandler([this](bool paused) {
        engine::Trace::Write("pause", {{"paused", paused}});
        m_world->SetApplicationPaused(paused);
    });
    m_world->SetFrameStartHook([this] {
        ApplyFrameStartEvents();
        m_platform->Tick(engine::Time::realtimeAsDouble());
        OpenScreenAfterStartUp();
    });
    // --language reaches the screen demo only; the game's own language is the player data store's.
    ScreenDemo::SetLanguage(m_options.language.value_or(EAppLanguage::English));
    if (!m_world->LoadScene(m_options.scene, error)) return false;
    if (m_options.bot) {
        m_bot = std::make_unique<bot::Bot>(m_options.seed);
        m_bot->overlay = [this] { return m_platform->ads().overlay(); };
        m_bot->buySkins = m_options.botBuysSkins;
    }
    if (m_options.level == 0) return true;
    // A scene that runs the game starts it on level N, as it would start on a saved level.
    if (m_world->FindObjectOfType<MyGameManager>()) {
        PlayerData::StoreStartLevel(m_options.level);
        return true;
    }
    return LevelPreview::Build(*m_world, m_options.level, error);
}

// Called after ApplyScriptEvents and before Tick, so a screen line of this frame has already taken
// effect when the recorder looks for a change.
void GameRunner::RecordFrameStart(double delta, double realtime) {
    if (!m_recorder) return;
    m_recorder->ScreenIfChanged(m_frame);
    m_recorder->Clock(m_frame, delta, realtime);
}

// Returns false only for a quit line, and then the later events of that frame are not looked at.
bool GameRunner::ApplyScriptEvents(int64_t frame) {
    // Cleared on every call, so a time line governs its own frame and no later one.
    m_scriptClock = false;
    if (!m_script) return true;
    // Input is queued now and applied as the frame begins; the rest runs in the frame-start hook.
    for (const ScriptEvent* e : m_script->EventsOf(frame)) {
        switch (e->kind) {
            case ScriptEvent::Kind::Input:
                engine::Input::Queue(e->input);
                break;
            case ScriptEvent::Kind::Screen:
                engine::Screen::SetSize(e->width, e->height);
                engine::Screen::SetDpi(e->dpi);
                break;
            case ScriptEvent::Kind::Time:
                m_scriptClock = true;
                m_scriptDelta = e->delta;
                m_scriptRealtime = e->realtime;
                break;
            case ScriptEvent::Kind::Quit:
                if (m_recorder) m_recorder->Event(frame, "quit");
                m_world->Quit();
                return false;
            default:
                // Stored as a copy until the hook runs ApplyFrameStartEvents.
                m_pending.push_back(*e);
                break;
        }
    }
    return true;
}

void GameRunner::ApplyFrameStartEvents() {
    std::vector<ScriptEvent> events;
    events.swap(m_pending);
    for (const ScriptEvent& e : events) {
        switch (e.kind) {
            case ScriptEvent::Kind::Pause:
            case ScriptEvent::Kind::Resume: {
                bool paused = e.kind == ScriptEvent::Kind::Pause;
                if (m_recorder) m_recorder->Event(m_frame, paused ? "pause" : "resume");
                engine::Trace::Write("focus", {{"paused", paused}});
                m_platform->SetInForeground(!paused);
                break;
            }
            case ScriptEvent::Kind::AdClose: {
                if (m_recorder) m_recorder->Event(m_frame, "ad close");
                std::string adError;
                if (!m_platform->RunAdCommand("close", &adError))
                    engine::Log::Warning(m_options.script + ":" + std::to_string(e.line) + ": " + adError);
                break;
            }
            default:
                break;
        }
    }
}

// The counter sits last in the condition, so it moves only while a requested screen is still
// waiting. The first call makes it 1 and returns; the second makes it 2 and goes on.
void GameRunner::OpenScreenAfterStartUp() {
    // Start-up runs in the first frame; the screen opens as the second begins.
    if (m_options.screen.empty() || m_screenOpened || ++m_startedFrames < 2) return;
    // Set before the attempt, so a screen that fails to open is logged once and not tried again
    // each frame.
    m_screenOpened = true;
    std::string error;
    if (!ScreenOpener::Open(*m_world, m_options.screen, &error)) engine::Log::Error("--screen: " + error);
}

int64_t GameRunner::BeginFrame() {
    return ++m_frame;
}

bool GameRunner::RunFrame(FrameClock clock) {
    if (m_bot) m_bot->BeforeFrame();
    if (!ApplyScriptEvents(m_frame)) return false;
    if (m_scriptClock) clock = {m_scriptDelta, m_scriptRealtime};
    RecordFrameStart(clock.delta, clock.realtime);
    m_world->Tick(clock.delta, clock.realtime);
    if (m_options.Probes(m_frame)) PlayerProbe::Write();
    if (m_recorder) m_recorder->EndFrame();
    return true;
}

bool GameRunner::HeadlessFrame() {
    const int64_t frame = BeginFrame();
    return RunFrame({m_options.frameTime, static_cast<double>(frame) * m_options.frameTime});
}

int GameRunner::RunHeadless() {
    engine::Application::SetPlaying(true);
    for (int64_t i = 0; i < m_options.frames; ++i) {
        if (!HeadlessFrame()) break;
        // A game that cannot run (its start-up failed) ends the run with its status.
        if (m_world->quitRequested() || engine::Application::exitCode() != 0) break;
    }
    // The exit code is read after Shutdown, so a code set during the teardown still counts.
    Shutdown();
    return engine::Application::exitCode();
}

void GameRunner::UseWindowDpi(int windowWidth) {
    // The window shows the phone's screen at its own size: points keep their size on the glass.
    const engine::platform::DeviceProfile& device = m_platform->device();
    // Scales by the width ratio: a screen 1080 wide at 420 dpi shown 540 wide gets 420 * 540 /
    // 1080 = 210 dpi. A device width of 0 leaves the dpi as it was.
    if (device.screenWidth > 0) engine::Screen::SetDpi(device.screenDpi * windowWidth / device.screenWidth);
}

bool GameRunner::ScreenshotFrame() {
    if (!m_shot->Running()) return false;
    BeginFrame();
    m_shot->BeginFrame();
    if (!RunFrame({m_shot->frameTime(), m_shot->clock()})) return false;
    m_shot->EndFrame();
    return true;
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
    // Offscreen, only the frames written are drawn: a long run costs about what a headless one does.
    shot.drawWrittenOnly = !shot.visible;
    const std::filesystem::path last(m_options.screenshot);
    for (int64_t frame : m_options.screenshotFrames) {
        if (frame > m_options.frames) continue;
        std::filesystem::path file = last;
        file.replace_filename(last.stem().string() + "-" + std::to_string(frame) + last.extension().string());
        shot.shots.emplace_back(static_cast<int>(frame), file.string());
    }
    // A script's quit line closes the window before its frame: the frame before is the last, and
    // the one written.
    if (const std::optional<int64_t> quit = m_script ? m_script->quitFrame() : std::nullopt;
        quit && *quit > 1)
        shot.drawnToo.push_back(static_cast<int>(*quit - 1));
    m_shot = std::make_unique<engine::ScreenshotRun>();
    std::string error;
    bool ok = m_shot->Open(*m_world, static_cast<int>(m_options.frames), m_options.screenshot, shot, &error);
    if (ok) {
        while (ScreenshotFrame()) {
        }
        ok = m_shot->Finish(&error);
    }
    m_shot.reset();
    Shutdown();
    if (!ok) {
        std::fprintf(stderr, "peckish: %s\n", error.c_str());
        return 1;
    }
    return engine::Application::exitCode();
}

bool GameRunner::OpenWindow(std::string* error) {
    auto run = std::make_unique<WindowRun>();
    engine::WindowOptions wo;
    wo.offscreenFallback = false;  // a window nobody can see is no way to play
    if (!run->window.Open(wo, error)) return false;
    run->window.Attach(*m_world);
    UseWindowDpi(run->window.drawableSize().x);
    engine::Application::SetPlaying(true);
    run->start = run->last = WindowRun::Clock::now();
    m_windowRun = std::move(run);
    return true;
}

void GameRunner::TakeWindowEvents(const engine::WindowEvents& events) {
    auto focus = [&](ScriptEvent::Kind kind) {
        ScriptEvent e;
        e.frame = m_frame;
        e.kind = kind;
        m_pending.push_back(e);
    };
    if (events.focusLost || events.minimized) focus(ScriptEvent::Kind::Pause);
    if (events.focusGained || events.restored) focus(ScriptEvent::Kind::Resume);
    if (events.quit) {
        if (m_recorder) m_recorder->Event(m_frame, "quit");
        m_world->Quit();
    }
}

bool GameRunner::WindowFrame() {
    WindowRun& run = *m_windowRun;
    if (m_options.frames >= 0 && m_frame >= m_options.frames) return false;
    BeginFrame();
    TakeWindowEvents(run.window.Poll());
    if (m_world->quitRequested()) return false;
    if (!RunFrame({run.delta, run.Elapsed()})) return false;
    run.window.Present();
    if (m_world->quitRequested()) return false;
    run.MeasureFrame();
    return true;
}

int GameRunner::EndWindow() {
    Shutdown();
    if (m_windowRun) m_windowRun->window.Close();
    return engine::Application::exitCode();
}

int GameRunner::RunWindow() {
    std::string error;
    if (!OpenWindow(&error)) {
        std::fprintf(stderr, "peckish: cannot open the window (%s); %s\n", error.c_str(), kNoWindowAdvice);
        Shutdown();
        return 1;
    }
    // In the browser the frames go on after this returns.
    if (!engine::MainLoop::Run([this] { return WindowFrame(); }, [this] { EndWindow(); })) return kRunsOn;
    return engine::Application::exitCode();
}

void GameRunner::WorldBroken(const std::vector<std::string>& problems) {
    // As an assertion does: what broke, then the end of the program, with the trace whole up to here.
    std::fprintf(stderr, "peckish: the world check failed after frame %d:\n", engine::Time::frameCount());
    for (const std::string& p : problems)
        std::fprintf(stderr, "  %s\n", p.c_str());
    std::fflush(stderr);
    engine::Trace::Close();
    if (m_ownsDataFolder) {
        std::error_code ec;
        std::filesystem::remove_all(m_dataFolder, ec);
    }
    std::_Exit(3);
}

void GameRunner::Shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    engine::Application::SetPlaying(false);
    engine::Input::SetObserver(nullptr);
    engine::Input::SetQueueObserver(nullptr);
    if (m_checksWorld) engine::World::ValidateEveryFrame(nullptr);
    if (m_platform) m_platform->SetPauseHandler(nullptr);
    m_shot.reset();
    m_world.reset();
    // A trace or record cut short (a full disk) fails the run: it was logged as it happened.
    bool written = !m_recorder || m_recorder->Close();
    m_recorder.reset();
    m_platform.reset();
    engine::PreferenceStore::Default().Save();
    engine::PreferenceStore::Default().Close();
    written = engine::Trace::Close() && written;
    if (!written && engine::Application::exitCode() == 0) engine::Application::SetExitCode(1);
    engine::Resources::UnloadAll();
    m_folderLock.Release();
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
    engine::Log::SetEchoPlainLines(options.verbose);
    const bool windowed =
        options.checkFirst == 0 && options.minutes == 0 && !options.headless && options.screenshot.empty();
    if (windowed && !engine::Window::DisplayAvailable()) {
        std::fprintf(stderr, "peckish: no display to open the game's window on; %s\n", kNoWindowAdvice);
        return 1;
    }
    auto runner = std::make_unique<GameRunner>(options);
    std::string error;
    if (!runner->Setup(&error)) {
        std::fprintf(stderr, "peckish: %s\n", error.c_str());
        return runner->setupFailure();
    }
    if (options.checkFirst > 0) return runner->RunLevelCheck();
    if (options.minutes > 0) return runner->RunSoak();
    if (options.headless) return runner->RunHeadless();
    if (!options.screenshot.empty()) return runner->RunScreenshot();
    const int status = runner->RunWindow();
    // The browser plays the window's frames after main has returned: the runner stays with them.
    if (status == GameRunner::kRunsOn) {
        runner.release();
        return 0;
    }
    return status;
}

}  // namespace peckish::app
