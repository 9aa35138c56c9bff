#pragma once
// Runs the game: sets up the content root, data folder, preference store, clocks and seed, loads the
// scene and runs the frame loop headless (fixed frame time, script input) or in the window.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/bot/Bot.h"
#include "app/runner/Options.h"
#include "app/runner/RunRecorder.h"
#include "app/runner/Script.h"
#include "engine/io/FolderLock.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/World.h"

namespace peckish {
class PlayerControll;
}

namespace peckish::app {

class GameRunner {
public:
    explicit GameRunner(Options options);
    ~GameRunner();

    // Everything up to the loaded scene; false with a message (the program exits with
    // setupFailure()).
    bool Setup(std::string* error);
    // The exit status of a failed Setup: 2 for a bad flag or file, 1 when another copy of the game
    // uses the data folder.
    int setupFailure() const { return m_setupFailure; }
    // Runs the headless frames; returns the exit status.
    int RunHeadless();
    // Renders --frames N (offscreen when there is no display) and writes --screenshot.
    int RunScreenshot();
    // The desktop window until it is closed or the game quits (or --frames N have run).
    int RunWindow();
    // One headless frame: the bot's and the script's events for it, then the world's frame. False when
    // the script closed the game before the frame (nothing ran).
    bool HeadlessFrame();
    // --check-levels: each level of the range, after the one before it, played by the bot until an
    // attempt enters the end point; prints one line a level and returns 1 naming the levels that no
    // attempt finished.
    int RunLevelCheck();
    // After the bird entered the end point in a level check: plays on until the chest swing ends and
    // says what was wrong with the finish (a jump over 2 s, the bird off screen, the chest outside
    // the middle half of the screen), or "" when nothing was.
    std::string WatchFinish(PlayerControll& player);
    // --minutes M with --bot: the bot plays for M minutes of game time; prints a summary and returns 1
    // when an error was logged, objects piled up outside the level and the sound pool, the
    // resident size grew by more than 5 % after the first few minutes, or 5 minutes of game time
    // went by without a level passed or failed.
    int RunSoak();

    engine::World& world() { return *m_world; }
    const Options& options() const { return m_options; }
    const std::filesystem::path& dataFolder() const { return m_dataFolder; }

private:
    // Takes the script's lines for the frame before it runs: input is queued, a drawable size and the
    // frame's clock are taken now, the rest waits for the frame start. False for a "quit" line: the
    // game has been told to quit and the frame must not run.
    bool ApplyScriptEvents(int64_t frame);
    // The settings a script names, in place of the flags' defaults; a flag given as well is an error.
    bool ApplyScriptSettings(std::string* error);
    // Where a setting's bad value came from, for its message: "FILE:LINE: " or "--flag: ".
    std::string SettingSource(const std::string& flag) const;
    // Writes the run's settings to the record (after the store is open and seeded).
    void RecordSettings(int64_t startUnixSeconds, int utcOffsetMinutes);
    // Before the world's frame: the record gets the drawable size and the frame's clock.
    void RecordFrameStart(double delta, double realtime);
    void UseWindowDpi(int windowWidth);
    void ApplyFrameStartEvents();
    void OpenScreenAfterStartUp();
    void Shutdown();

    Options m_options;
    std::optional<Script> m_script;
    std::vector<ScriptEvent> m_pending;  // applied as the frame starts
    std::unique_ptr<RunRecorder> m_recorder;
    std::string m_prefsText;     // what seeds the store: --prefs FILE or the script's prefs line
    bool m_scriptClock = false;  // the frame's clock comes from the script's time line
    double m_scriptDelta = 0, m_scriptRealtime = 0;
    std::unique_ptr<engine::platform::PlatformServices> m_platform;
    std::unique_ptr<engine::World> m_world;
    std::unique_ptr<bot::Bot> m_bot;
    std::filesystem::path m_dataFolder;
    bool m_ownsDataFolder = false;  // a fresh temporary folder for a headless run without --data
    engine::FolderLock m_folderLock;
    int m_setupFailure = 2;
    int64_t m_frame = 0;
    bool m_shutDown = false;
    int m_startedFrames = 0;  // frames begun, counted for --screen
    bool m_screenOpened = false;
};

// The program: parses the flags and runs; returns the exit status.
int Main(int argc, char** argv);

}  // namespace peckish::app
