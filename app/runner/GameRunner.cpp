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

std::filesystem::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "peckish";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "peckish";
    return std::filesystem::current_path() / "peckish-data";
}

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

// The largest --prefs file read: a store is some kilobytes.
constexpr size_t kMaxPrefsBytes = 16 * 1024 * 1024;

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
        return fail("content root not found: " + content.string() + " (give the folder with --content DIR)");
    engine::Resources::SetRoot(content);

    // Script and trace before anything runs, so a bad flag changes nothing.
    if (!m_options.script.empty()) {
        std::string scriptError;
        m_script = Script::Load(m_options.script, &scriptError);
        if (!m_script) return fail(scriptError);
        if (!ApplyScriptSettings(&scriptError)) return fail(scriptError);
        if (m_script->hasClockOrScreen() && !m_options.headless)
            return fail(m_options.script + ": time and screen lines apply to headless runs (--replay)");
        // A replay runs as long as its record (or stops earlier with --frames).
        if (!m_options.replay.empty() &&
            (!m_options.Given("frames") || m_options.frames > m_script->lastFrame()))
            m_options.frames = m_script->lastFrame();
    }
    int64_t start = 0;
    int offset = 0;
    if (m_options.headless) {
        std::string clockError;
        const std::string& text =
            m_options.startTime.empty() ? std::string(kDefaultStartTime) : m_options.startTime;
        if (!engine::WallClock::ParseIso8601(text, &start, &offset, &clockError))
            return fail(SettingSource("start-time") + clockError);
    } else if (!m_options.record.empty()) {
        // A recorded window run keeps the wall clock it started with running on the real-time clock,
        // so that its replay reads the same dates and times.
        engine::WallClock::UseSystem();
        const engine::LocalDateTime now = engine::WallClock::Now();
        start = now.unixSeconds;
        offset = now.utcOffsetMinutes;
    }
    std::string readError;
    if (!m_options.prefs.empty() &&
        !engine::ReadFileBounded(m_options.prefs, kMaxPrefsBytes, &m_prefsText, &readError))
        return fail("--prefs: " + readError);
    if (!m_options.record.empty()) {
        std::string recordError;
        m_recorder = RunRecorder::Create(m_options.record, &recordError);
        if (!m_recorder) return fail(recordError);
    }

    // Device profile and the phone-side services.
    const engine::platform::DeviceProfile* device = &engine::platform::DeviceProfile::Default();
    if (!m_options.device.empty()) {
        std::string deviceError;
        device = engine::platform::DeviceProfile::Find(m_options.device, &deviceError);
        if (!device) return fail(SettingSource("device") + deviceError);
    }
    engine::platform::AdSimulatorSettings adSettings;
    std::string adError;
    if (!adSettings.LoadResource(engine::platform::AdSimulatorSettings::kResourcePath, &adError))
        return fail("ad simulator settings: " + adError);
    adSettings.headless = m_options.adsHeadless.value_or(m_options.headless);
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
    // One game a data folder: two would each keep their own values and overwrite the other's.
    std::string lockError;
    switch (m_folderLock.Acquire(m_dataFolder.string(), &lockError)) {
        case engine::FolderLock::Result::Locked:
            break;
        case engine::FolderLock::Result::InUse:
            m_setupFailure = 1;
            return fail("the data folder " + m_dataFolder.string() +
                        " is in use by another copy of the game");
        case engine::FolderLock::Result::Unguarded:
            engine::Log::Warning("data folder: " + lockError +
                                 "; nothing stops a second copy of the game from using it too");
            break;
    }
    engine::Application::SetPersistentDataPath(m_dataFolder);
    engine::PreferenceStore& store = engine::PreferenceStore::Default();
    store.Open(m_dataFolder.string());
    if (!m_options.replay.empty() && store.size() > 0)
        return fail("--replay starts from the store it recorded, and the data folder " +
                    m_dataFolder.string() +
                    " holds saved data; give a new or empty --data folder (nothing was changed)");
    if (!m_prefsText.empty()) {
        std::string seedError;
        // The game's own keys must hold the kind the game reads them as, or the game would quietly
        // take a string of coins for none. A record holds the store as it was and is taken as it is.
        engine::PreferenceStore::SeedCheck gameKeys;
        if (m_options.replay.empty()) gameKeys = PlayerData::KindNeeded;
        if (!store.SeedFromJson(m_prefsText, &seedError, gameKeys)) {
            const ScriptSettings::Setting<std::string>* fromScript =
                m_script ? &m_script->settings().prefs : nullptr;
            if (fromScript && fromScript->value)
                return fail(m_options.script + ":" + std::to_string(fromScript->line) +
                            ": prefs: " + seedError);
            return fail("--prefs " + m_options.prefs + ": " + seedError);
        }
    }
    if (m_recorder) RecordSettings(start, offset);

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
    } else if (m_recorder) {
        engine::WallClock::Simulate(start, offset);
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
    if (m_recorder)
        engine::Input::SetQueueObserver(
            [this](const engine::InputEvent& e) { m_recorder->Input(m_frame, e); });

    m_world = std::make_unique<engine::World>();
    m_world->GetSystem<engine::platform::AdOverlayView>();  // draws in the window, nothing headless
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
    std::string sceneError;
    if (!m_world->LoadScene(m_options.scene, &sceneError)) return fail(sceneError);
    if (m_options.bot) {
        m_bot = std::make_unique<bot::Bot>(m_options.seed);
        m_bot->overlay = [this] { return m_platform->ads().overlay(); };
        m_bot->buySkins = m_options.botBuysSkins;
    }
    if (m_options.level > 0) {
        std::string levelError;
        if (m_world->FindObjectOfType<MyGameManager>()) {
            // A scene that runs the game starts it on level N, as it would start on a saved level.
            PlayerData::StoreStartLevel(m_options.level);
        } else if (!LevelPreview::Build(*m_world, m_options.level, &levelError)) {
            return fail(levelError);
        }
    }
    return true;
}

std::string GameRunner::SettingSource(const std::string& flag) const {
    if (m_script) {
        const ScriptSettings& s = m_script->settings();
        const int line = flag == "device" ? s.device.line : flag == "start-time" ? s.startTime.line : 0;
        if (line > 0) return m_options.script + ":" + std::to_string(line) + ": ";
    }
    return "--" + flag + ": ";
}

bool GameRunner::ApplyScriptSettings(std::string* error) {
    const ScriptSettings& s = m_script->settings();
    auto clash = [&](const char* flag, int line) {
        *error = m_options.script + ":" + std::to_string(line) + ": the script sets what --" + flag +
                 " sets; give one or the other";
        return false;
    };
    auto bad = [&](int line, const std::string& what) {
        *error = m_options.script + ":" + std::to_string(line) + ": " + what;
        return false;
    };
    auto text = [&](const ScriptSettings::Setting<std::string>& setting, const char* flag, std::string* out) {
        if (!setting.value) return true;
        if (m_options.Given(flag)) return clash(flag, setting.line);
        *out = *setting.value;
        return true;
    };
    if (s.seed.value) {
        if (m_options.Given("seed")) return clash("seed", s.seed.line);
        m_options.seed = *s.seed.value;
    }
    if (!text(s.device, "device", &m_options.device) ||
        !text(s.startTime, "start-time", &m_options.startTime) || !text(s.scene, "scene", &m_options.scene) ||
        !text(s.screen, "screen", &m_options.screen))
        return false;
    if (s.screen.value && !ScreenOpener::IsKnown(m_options.screen))
        return bad(s.screen.line, "no screen is called \"" + m_options.screen + "\"");
    if (s.level.value) {
        if (m_options.Given("level")) return clash("level", s.level.line);
        m_options.level = *s.level.value;
        if (!s.scene.value && !m_options.Given("scene")) m_options.scene = "Scenes/LevelTest";
    }
    if (s.language.value) {
        if (m_options.Given("language")) return clash("language", s.language.line);
        EAppLanguage language = EAppLanguage::English;
        if (!ParseLanguage(*s.language.value, &language))
            return bad(s.language.line, "expected English, Chinese, DE or Default");
        m_options.language = language;
    }
    if (s.probe.value) {
        if (m_options.Given("probe")) return clash("probe", s.probe.line);
        if (!ParseProbe(*s.probe.value, &m_options.probeAll, &m_options.probeFrames))
            return bad(s.probe.line, "probe needs all or a comma list of frame numbers such as 30,60");
    }
    if (s.prefs.value) {
        if (m_options.Given("prefs")) return clash("prefs", s.prefs.line);
        m_prefsText = *s.prefs.value;
    }
    if (s.adsHeadless.value) m_options.adsHeadless = *s.adsHeadless.value;
    if (s.adsManual.value) {
        if (m_options.Given("ads-manual")) return clash("ads-manual", s.adsManual.line);
        m_options.adsManual = *s.adsManual.value;
    }
    if (s.adsWatchAll.value) {
        if (m_options.Given("ads-watch-all")) return clash("ads-watch-all", s.adsWatchAll.line);
        m_options.adsWatchAll = *s.adsWatchAll.value;
    }
    return true;
}

void GameRunner::RecordSettings(int64_t startUnixSeconds, int utcOffsetMinutes) {
    RunRecorder& r = *m_recorder;
    r.Setting("seed " + std::to_string(m_options.seed));
    const engine::platform::DeviceProfile* device = &engine::platform::DeviceProfile::Default();
    if (!m_options.device.empty()) device = engine::platform::DeviceProfile::Find(m_options.device, nullptr);
    if (device) r.Setting("device " + RunRecorder::Token(device->name));
    r.Setting("start-time " + engine::WallClock::FormatIso8601(startUnixSeconds, utcOffsetMinutes));
    r.Setting("scene " + RunRecorder::Token(m_options.scene));
    if (m_options.level > 0) r.Setting("level " + std::to_string(m_options.level));
    if (!m_options.screen.empty()) r.Setting("screen " + m_options.screen);
    if (m_options.language) r.Setting("language " + std::string(LanguageName(*m_options.language)));
    if (m_options.probeAll) {
        r.Setting("probe all");
    } else if (!m_options.probeFrames.empty()) {
        std::string list;
        for (int64_t f : m_options.probeFrames)
            list += (list.empty() ? "" : ",") + std::to_string(f);
        r.Setting("probe " + list);
    }
    auto flag = [](bool v) { return v ? "true" : "false"; };
    r.Setting(std::string("ads headless ") + flag(m_options.adsHeadless.value_or(m_options.headless)));
    r.Setting(std::string("ads manual ") + flag(m_options.adsManual));
    r.Setting(std::string("ads watch-all ") + flag(m_options.adsWatchAll));
    r.Prefs(engine::PreferenceStore::Default().ToJson());
    r.EndFrame();
}

void GameRunner::RecordFrameStart(double delta, double realtime) {
    if (!m_recorder) return;
    m_recorder->ScreenIfChanged(m_frame);
    m_recorder->Clock(m_frame, delta, realtime);
}

bool GameRunner::ApplyScriptEvents(int64_t frame) {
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

void GameRunner::OpenScreenAfterStartUp() {
    // Start-up runs in the first frame; the screen opens as the second begins.
    if (m_options.screen.empty() || m_screenOpened || ++m_startedFrames < 2) return;
    m_screenOpened = true;
    std::string error;
    if (!ScreenOpener::Open(*m_world, m_options.screen, &error)) engine::Log::Error("--screen: " + error);
}

bool GameRunner::HeadlessFrame() {
    ++m_frame;
    if (m_bot) m_bot->BeforeFrame();
    if (!ApplyScriptEvents(m_frame)) return false;
    double delta = m_options.frameTime;
    double realtime = static_cast<double>(m_frame) * m_options.frameTime;
    if (m_scriptClock) {
        delta = m_scriptDelta;
        realtime = m_scriptRealtime;
    }
    RecordFrameStart(delta, realtime);
    m_world->Tick(delta, realtime);
    if (m_options.Probes(m_frame)) PlayerProbe::Write();
    if (m_recorder) m_recorder->EndFrame();
    return true;
}

int GameRunner::RunHeadless() {
    engine::Application::SetPlaying(true);
    for (int64_t i = 0; i < m_options.frames; ++i) {
        if (!HeadlessFrame()) break;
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
    // Offscreen, only the frames written are drawn: a long run costs about what a headless one does.
    shot.drawWrittenOnly = !shot.visible;
    const std::filesystem::path last(m_options.screenshot);
    for (int64_t frame : m_options.screenshotFrames) {
        if (frame > m_options.frames) continue;
        std::filesystem::path file = last;
        file.replace_filename(last.stem().string() + "-" + std::to_string(frame) + last.extension().string());
        shot.shots.emplace_back(static_cast<int>(frame), file.string());
    }
    shot.beforeFrame = [this](int frame) {
        // Before frame N + 1 the world stands as frame N left it.
        if (frame > 0 && m_options.Probes(frame)) PlayerProbe::Write();
        if (m_bot) m_bot->BeforeFrame();
        if (!ApplyScriptEvents(frame + 1))
            engine::Log::Warning("--screenshot: a quit line ends nothing here");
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
    wo.offscreenFallback = false;  // a window nobody can see is no way to play
    std::string error;
    if (!window.Open(wo, &error)) {
        std::fprintf(stderr, "peckish: cannot open the window (%s); %s\n", error.c_str(), kNoWindowAdvice);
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
        m_frame = frame + 1;
        engine::WindowEvents events = window.Poll();
        // Focus changes reach the game as the frame starts, the same way a script's do.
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
        if (m_world->quitRequested()) break;
        double realtime = std::chrono::duration<double>(Clock::now() - start).count();
        if (m_bot) m_bot->BeforeFrame();
        if (!ApplyScriptEvents(m_frame)) break;
        RecordFrameStart(delta, realtime);
        m_world->Tick(delta, realtime);
        if (m_options.Probes(m_frame)) PlayerProbe::Write();
        if (m_recorder) m_recorder->EndFrame();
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
    engine::Input::SetQueueObserver(nullptr);
    if (m_platform) m_platform->SetPauseHandler(nullptr);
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
    GameRunner runner(options);
    std::string error;
    if (!runner.Setup(&error)) {
        std::fprintf(stderr, "peckish: %s\n", error.c_str());
        return runner.setupFailure();
    }
    if (options.checkFirst > 0) return runner.RunLevelCheck();
    if (options.minutes > 0) return runner.RunSoak();
    if (options.headless) return runner.RunHeadless();
    if (!options.screenshot.empty()) return runner.RunScreenshot();
    return runner.RunWindow();
}

}  // namespace peckish::app
