#pragma once
// The run's settings, as its flags and its script give them (RunSettings.h lists them).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/core/EAppLanguage.h"

namespace peckish::app {

struct Options {
    bool headless = false;
    int64_t frames = -1;  // -1: until quit (window only)
    std::string scene = "Scenes/Main";
    uint64_t seed = 0;
    double frameTime = 1.0 / 60.0;  // headless fixed frame time
    std::string script;
    std::string trace;
    std::string prefs;       // --prefs FILE: a JSON object seeding the preference store
    std::string prefsJson;   // the store's seed: a script's prefs line, or the --prefs file read
    std::string device;      // device profile name (set up: the profile's own name)
    std::string data;        // data folder
    std::string startTime;   // simulated wall clock start, ISO 8601 with offset (set up: as the clock has it)
    std::string content;     // content root
    std::string screenshot;  // PNG of the last frame
    // --screenshot-frames: frames (counted from 1, ascending) written as well, as FILE-<frame>.png.
    std::vector<int64_t> screenshotFrames;
    // --quality low|high: the render level forced (0 or 1) whatever the renderer and the device.
    std::optional<int> quality;
    bool noInterpolation = false;  // draw bodies and the camera at their last physics step
    bool adsManual = false;    // headless: overlays close only when told
    bool adsWatchAll = false;  // headless: every rewarded video is watched to the end
    // Whether overlays close by themselves when their countdown ends (default, and once set up: in
    // headless runs); a replayed window run keeps the window's overlays, which wait for their close
    // button.
    std::optional<bool> adsHeadless;
    int level = 0;              // build this level into the level scene (0: none)
    bool bot = false;           // the bot plays, from the saved level onward
    bool botBuysSkins = false;  // with --bot: the bot also buys skins
    int checkFirst = 0;         // --check-levels FIRST-LAST: the bot proves each level can be finished
    int checkLast = 0;
    int attempts = 8;  // attempts per checked level
    int minutes = 0;   // --minutes M: a soak of M minutes of game time with the bot (headless)
    // The language the screen demo shows its texts in (the game itself keeps its own language).
    std::optional<EAppLanguage> language;
    // --probe: frames (counted from 1) after which the trace gets a line of the player's state.
    bool probeAll = false;
    std::vector<int64_t> probeFrames;  // ascending, without repeats
    bool Probes(int64_t frame) const;
    std::string screen;    // open this screen by name after start-up ("" none)
    std::string record;    // write the run down, inputs and clocks, as a script this program replays
    std::string replay;    // run a recorded script headless with the settings it names
    bool verbose = false;  // the terminal shows every log line, not only warnings and errors
    // The flags given on the command line, by long name without dashes ("seed").
    std::set<std::string> given;
    bool Given(const std::string& flag) const { return given.count(flag) > 0; }
    // The settings the script gave, by name ("seed", "ads headless"), with the line of each.
    std::map<std::string, int> scriptLines;
    // Whether the flag or the script gave the setting.
    bool Chosen(const std::string& name) const { return Given(name) || scriptLines.count(name) > 0; }
    // Where the setting's value came from, before what is wrong with it: "FILE:LINE: " or "--flag: ".
    std::string Source(const std::string& name) const;
};

struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;     // when there are no options: 0 after --help, 2 for bad flags
    std::string message;  // help text or the error
};

ParseResult ParseOptions(int argc, char** argv);

// "7" or "1-200": a range of level numbers from 1 up; false for anything else.
bool ParseLevelRange(const std::string& text, int* first, int* last);

// "0.015625" or "1/64"; false for anything not a positive finite time.
bool ParseFrameTime(const std::string& text, double* seconds);

// "all", or a comma list of frame numbers of 1 or more ("30,60,90"); false for anything else.
bool ParseProbe(const std::string& text, bool* all, std::vector<int64_t>* frames);

// "English", "Chinese", "DE" or "Default", in any case; false for anything else.
bool ParseLanguage(const std::string& text, EAppLanguage* language);
// The name ParseLanguage reads back ("English").
const char* LanguageName(EAppLanguage language);

}  // namespace peckish::app
