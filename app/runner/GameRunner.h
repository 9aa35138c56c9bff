#pragma once
// Runs the game: sets up the content root, data folder, preference store, clocks and seed, loads the
// scene and runs the frames headless (fixed frame time, script input), in the window, or in a
// screenshot's window, all three through one frame step.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bot/Bot.h"
#include "app/runner/Options.h"
#include "app/runner/RunRecorder.h"
#include "app/runner/Script.h"
#include "engine/io/FolderLock.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/World.h"

namespace engine {
class ScreenshotRun;
struct WindowEvents;
}  // namespace engine

namespace peckish {
class PlayerControll;
}

namespace peckish::app {

// The clock of one frame: its length and the real-time clock at its start, in seconds.
struct FrameClock {
    double delta = 0;
    double realtime = 0;
};

class GameRunner {
public:
    explicit GameRunner(Options options);
    ~GameRunner();

    // Everything up to the loaded scene, phase by phase; false with a message (the program exits
    // with setupFailure()).
    bool Setup(std::string* error);
    // The exit status of a failed Setup: 2 for a bad flag or file, 1 when another copy of the game
    // uses the data folder.
    int setupFailure() const { return m_setupFailure; }

    // The frame step every mode shares, in two calls. BeginFrame numbers the next frame: what the
    // frame takes from outside before it runs (a window's input) is recorded under that number.
    // RunFrame runs it on the mode's clock (a script's time line stands in for that clock): the bot's
    // and the script's events for the frame, the record's drawable size and clock, the world's frame,
    // the player probe and the record's flush. False when the script closed the game before the
    // frame (nothing ran).
    int64_t BeginFrame();
    bool RunFrame(FrameClock clock);

    // Each mode's frame, for a caller that owns the loop (a browser's frame callback drives the
    // window's): false when the run is over.
    // Headless: the fixed frame time, the clock at the frame's number of frame times.
    bool HeadlessFrame();
    // The window (after OpenWindow): its events (focus changes, the close), the frame on the
    // measured clock, then the frame shown.
    bool WindowFrame();

    // Runs the headless frames; returns the exit status.
    int RunHeadless();
    // Renders --frames N (offscreen when there is no display) and writes --screenshot.
    int RunScreenshot();
    // The desktop window until it is closed or the game quits (or --frames N have run). In the browser
    // it returns kRunsOn at once: the page's frames play the game from then on, and the runner must
    // live as long as they do.
    int RunWindow();
    static constexpr int kRunsOn = -1;
    // Opens the game's window for WindowFrame; false with a message.
    bool OpenWindow(std::string* error);
    // Ends a window run: shuts the game down, closes the window; returns the exit status.
    int EndWindow();
    // --check-levels: each level of the range, after the one before it, played by the bot until an
    // attempt enters the end point; prints one line a level and returns 1 naming the levels that no
    // attempt finished.
    int RunLevelCheck();
    // After the bird entered the end point in a level check: plays on until the chest swing ends and
    // says what was wrong with the finish (a jump over 2 s, the bird off screen, the chest outside
    // the middle half of the screen), or "" when nothing was.
    std::string WatchFinish(PlayerControll& player);
    // --minutes M with --bot: the bot plays for M minutes of game time; prints a summary and returns 1
    // when an error was logged, objects piled up outside the level and the sound pool, the resident
    // size grew by more than 5 % after the first few minutes, a frame at a standstill got more than
    // 10 % dearer per behaviour between minute 5 and the end, or 5 minutes of game time went by
    // without a level passed or failed.
    int RunSoak();

    engine::World& world() { return *m_world; }
    const Options& options() const { return m_options; }
    const std::filesystem::path& dataFolder() const { return m_dataFolder; }

private:
    // Setup's phases, in order. What comes from outside is read and checked before anything is
    // written, so that a bad flag or file changes nothing.
    bool FindContent(std::string* error);
    // The script, and the settings it gives in place of the flags' defaults.
    bool ReadScript(std::string* error);
    // Where the wall clock starts: headless, the given or the default time; a recorded window run,
    // now.
    bool ChooseStartTime(std::string* error);
    bool ReadPrefsFile(std::string* error);
    // The device profile the run simulates and its ad network's settings.
    bool ChooseDevice(std::string* error);
    bool CreateRecord(std::string* error);
    // The data folder and the preference store in it, seeded.
    bool OpenStore(std::string* error);
    bool OpenTrace(std::string* error);
    // The game clock, input, seed, wall clock and the screen's size.
    void StartClocks();
    // The phone-side services, and the trace's and the record's observers.
    void StartServices();
    // The world, the scene and what starts in it: the bot, a level.
    bool LoadScene(std::string* error);

    // Takes the script's lines for the frame before it runs: input is queued, a drawable size and the
    // frame's clock are taken now, the rest waits for the frame start. False for a "quit" line: the
    // game has been told to quit and the frame must not run.
    bool ApplyScriptEvents(int64_t frame);
    // Before the world's frame: the record gets the drawable size and the frame's clock.
    void RecordFrameStart(double delta, double realtime);
    // The window's focus changes reach the game as the frame starts, as a script's do; its close
    // quits.
    void TakeWindowEvents(const engine::WindowEvents& events);
    bool ScreenshotFrame();
    void UseWindowDpi(int windowWidth);
    void ApplyFrameStartEvents();
    void OpenScreenAfterStartUp();
    // A frame left the world broken (PECKISH_CHECK_WORLD=1): prints what broke and exits with status 3.
    [[noreturn]] void WorldBroken(const std::vector<std::string>& problems);
    void Shutdown();

    Options m_options;
    std::optional<Script> m_script;
    std::vector<ScriptEvent> m_pending;  // applied as the frame starts
    std::unique_ptr<RunRecorder> m_recorder;
    bool m_scriptClock = false;  // the frame's clock comes from the script's time line
    double m_scriptDelta = 0, m_scriptRealtime = 0;
    int64_t m_startUnixSeconds = 0;  // the wall clock's start (headless or recorded runs)
    int m_utcOffsetMinutes = 0;
    const engine::platform::DeviceProfile* m_device = nullptr;
    engine::platform::AdSimulatorSettings m_adSettings;
    std::unique_ptr<engine::platform::PlatformServices> m_platform;
    std::unique_ptr<engine::World> m_world;
    std::unique_ptr<bot::Bot> m_bot;
    struct WindowRun;
    std::unique_ptr<WindowRun> m_windowRun;
    std::unique_ptr<engine::ScreenshotRun> m_shot;
    std::filesystem::path m_dataFolder;
    bool m_ownsDataFolder = false;  // a fresh temporary folder for a headless run without --data
    engine::FolderLock m_folderLock;
    int m_setupFailure = 2;
    int64_t m_frame = 0;  // the frame begun, counted from 1
    bool m_shutDown = false;
    int m_startedFrames = 0;  // frames begun, counted for --screen
    bool m_screenOpened = false;
    bool m_checksWorld = false;  // the world's check runs after every frame
};

// The program: parses the flags and runs; returns the exit status.
int Main(int argc, char** argv);

}  // namespace peckish::app
