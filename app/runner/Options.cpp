#include "app/runner/Options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/runner/Script.h"
#include "app/runner/Version.h"
#include "game/ui/ScreenOpener.h"

namespace peckish::app {

bool ParseFrameTime(const std::string& text, double* seconds) {
    double value = 0;
    size_t slash = text.find('/');
    if (slash == std::string::npos) {
        if (!ParseDouble(text, &value)) return false;
    } else {
        double num = 0, den = 0;
        if (!ParseDouble(text.substr(0, slash), &num) || !ParseDouble(text.substr(slash + 1), &den) ||
            den == 0)
            return false;
        value = num / den;
    }
    if (!(value > 0) || value > 1) return false;
    *seconds = value;
    return true;
}

bool Options::Probes(int64_t frame) const {
    return probeAll || std::binary_search(probeFrames.begin(), probeFrames.end(), frame);
}

bool ParseProbe(const std::string& text, bool* all, std::vector<int64_t>* frames) {
    if (text == "all") {
        *all = true;
        frames->clear();
        return true;
    }
    std::vector<int64_t> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item.empty() || item.size() > 15 ||
            !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        int64_t frame = std::stoll(item);
        if (frame < 1) return false;
        out.push_back(frame);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    *all = false;
    *frames = std::move(out);
    return true;
}

bool ParseLanguage(const std::string& text, EAppLanguage* language) {
    struct Name {
        const char* name;
        EAppLanguage language;
    };
    static constexpr Name kNames[] = {{"default", EAppLanguage::Default},
                                      {"chinese", EAppLanguage::Chinese},
                                      {"english", EAppLanguage::English},
                                      {"de", EAppLanguage::DE}};
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Name& n : kNames) {
        if (lower == n.name) {
            *language = n.language;
            return true;
        }
    }
    return false;
}

const char* LanguageName(EAppLanguage language) {
    switch (language) {
        case EAppLanguage::Default:
            return "Default";
        case EAppLanguage::Chinese:
            return "Chinese";
        case EAppLanguage::English:
            return "English";
        case EAppLanguage::DE:
            return "DE";
    }
    return "English";
}

bool ParseLevelRange(const std::string& text, int* first, int* last) {
    auto number = [](const std::string& s, int* out) {
        if (s.empty() || s.size() > 6) return false;
        for (char c : s) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        }
        *out = std::atoi(s.c_str());
        return *out >= 1;
    };
    size_t dash = text.find('-');
    int a = 0, b = 0;
    if (dash == std::string::npos) {
        if (!number(text, &a)) return false;
        b = a;
    } else if (!number(text.substr(0, dash), &a) || !number(text.substr(dash + 1), &b) || b < a) {
        return false;
    }
    *first = a;
    *last = b;
    return true;
}

ParseResult ParseOptions(int argc, char** argv) {
    ParseResult result;
    Options o;
    CLI::App cli{"Peckish: fling the bird up the tower, peck into the wood, climb to the chest."};
    cli.set_help_flag("-h,--help", "Print this help and exit");
    cli.set_version_flag("--version", VersionLine(), "Print the version and exit");
    std::string frameTime;
    std::string language;
    std::string probe;
    std::string screenshotFrames;
    cli.add_flag("--headless", o.headless, "Run without a window, with the fixed frame time and a seed");
    cli.add_option("--frames", o.frames, "Run this many frames, then exit")
        ->check(CLI::Range(int64_t{0}, int64_t{1} << 40));
    CLI::Option* scene = cli.add_option("--scene", o.scene, "The scene to run (default Scenes/Main)");
    cli.add_option("--seed", o.seed, "Seed of the random generator (default 0)");
    cli.add_option("--frame-time", frameTime, "Headless frame time in seconds, such as 1/64 (default 1/60)");
    cli.add_option("--script", o.script, "Headless input script, one event a line");
    cli.add_option("--trace", o.trace, "Write the run's trace (JSON lines) to this file");
    cli.add_option("--prefs", o.prefs, "Seed the preference store from this JSON object before start-up");
    cli.add_option("--device", o.device, "Device profile to simulate");
    cli.add_option("--data", o.data, "Data folder (preference store, logs, analytics)");
    cli.add_option("--start-time", o.startTime,
                   "Headless wall clock start, such as 2026-12-23T08:00:00+05:30");
    cli.add_option("--content", o.content, "Content root");
    cli.add_option("--screenshot", o.screenshot, "Write the last frame as a PNG file");
    cli.add_option("--screenshot-frames", screenshotFrames,
                   "With --screenshot FILE.png: write these frames too (a comma list such as 30,60), as "
                   "FILE-30.png, ...");
    cli.add_flag("--ads-manual", o.adsManual,
                 "Headless: ad overlays close only on an \"ad close\" script line");
    cli.add_flag("--ads-watch-all", o.adsWatchAll, "Headless: every rewarded video is watched to the end");
    cli.add_option("--level", o.level,
                   "Build this level at its start in Scenes/LevelTest (the default then); with a scene that "
                   "runs the game, such as Scenes/Main, the game starts on it as on a saved level")
        ->check(CLI::Range(1, 1 << 30));
    std::string checkLevels;
    cli.add_flag("--bot", o.bot, "Let the bot play from the saved level onward");
    cli.add_flag("--bot-buys-skins", o.botBuysSkins,
                 "With --bot: the bot also buys a skin in the shop whenever its coins pay for one");
    cli.add_option(
        "--check-levels", checkLevels,
        "Headless: prove with the bot that each level of FIRST-LAST (or one level) can be finished");
    cli.add_option("--attempts", o.attempts, "Attempts per level of --check-levels (default 8)")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--minutes", o.minutes,
                   "Headless, with --bot: a soak of this many minutes of game time, checked for errors, "
                   "leaked objects and growing memory")
        ->check(CLI::Range(1, 100000));
    cli.add_option("--language", language,
                   "Language of the screen demo's texts: English, Chinese, DE or Default (the game plays in "
                   "English)");
    cli.add_option("--probe", probe,
                   "Trace a line of the player's state after these frames: a comma list such as 30,60 or "
                   "all (needs --trace)");
    cli.add_option("--screen", o.screen,
                   "Open this screen after start-up: MainUI, FailUI, SettingUI, SkinUI or StoreUI");
    cli.add_option("--record", o.record,
                   "Write down the run (its settings, starting store, inputs and clocks) as a script that "
                   "--replay plays back exactly");
    cli.add_option("--replay", o.replay,
                   "Replay a recorded run headless, with the settings written in it (implies --headless)");
    cli.add_flag("--verbose", o.verbose,
                 "Show every log line on the terminal (by default: warnings and errors)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.exitCode = 0;
        result.message = cli.help();
        return result;
    } catch (const CLI::CallForVersion& e) {
        result.exitCode = 0;
        result.message = e.what();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitCode = 2;
        result.message = std::string(e.what()) + "\nRun with --help for the flags.";
        return result;
    }
    auto bad = [&](const std::string& message) {
        result.exitCode = 2;
        result.message = message;
        return result;
    };
    for (const CLI::Option* option : cli.get_options()) {
        if (option->count() > 0 && !option->get_lnames().empty())
            o.given.insert(option->get_lnames().front());
    }
    if (!o.replay.empty()) {
        // A replay runs what the record says; a flag that would change the run is refused.
        static constexpr const char* kFromRecord[] = {
            "frame-time",    "script", "prefs",  "device",       "start-time",    "screenshot", "ads-manual",
            "ads-watch-all", "level",  "bot",    "check-levels", "minutes",       "probe",      "screen",
            "seed",          "scene",  "record", "language",     "bot-buys-skins"};
        for (const char* flag : kFromRecord) {
            if (o.Given(flag))
                return bad("--" + std::string(flag) +
                           " cannot be given with --replay: the record holds the run's settings");
        }
        o.headless = true;
        o.script = o.replay;
        if (!o.Given("frames")) o.frames = 0;  // the record's length, once it is read
    }
    if (!o.record.empty()) {
        if (!o.screenshot.empty())
            return bad("--record applies to window and headless runs, not to --screenshot");
        if (!checkLevels.empty() || o.minutes > 0)
            return bad("--record applies to window and headless runs, not to --check-levels or --minutes");
    }
    if (!frameTime.empty() && !ParseFrameTime(frameTime, &o.frameTime))
        return bad("--frame-time: expected a time in seconds between 0 and 1, such as 1/64, got \"" +
                   frameTime + "\"");
    if (!frameTime.empty() && !o.headless) return bad("--frame-time applies to headless runs only");
    if (!language.empty()) {
        EAppLanguage parsed = EAppLanguage::English;
        if (!ParseLanguage(language, &parsed))
            return bad("--language: expected English, Chinese, DE or Default, got \"" + language + "\"");
        o.language = parsed;
    }
    if (!checkLevels.empty()) {
        if (!ParseLevelRange(checkLevels, &o.checkFirst, &o.checkLast))
            return bad("--check-levels: expected a level or a range such as 1-200, got \"" + checkLevels +
                       "\"");
        if (!o.headless) return bad("--check-levels applies to headless runs only");
        if (o.frames < 0) o.frames = 0;
    }
    if (!probe.empty()) {
        if (!ParseProbe(probe, &o.probeAll, &o.probeFrames))
            return bad("--probe: expected all or a comma list of frame numbers such as 30,60, got \"" +
                       probe + "\"");
        if (o.trace.empty()) return bad("--probe writes into the trace: give --trace FILE too");
    }
    if (!screenshotFrames.empty()) {
        bool all = false;
        if (!ParseProbe(screenshotFrames, &all, &o.screenshotFrames) || all)
            return bad("--screenshot-frames: expected a comma list of frame numbers such as 30,60, got \"" +
                       screenshotFrames + "\"");
        if (o.screenshot.empty()) return bad("--screenshot-frames needs --screenshot FILE.png");
    }
    if (!o.screen.empty() && !ScreenOpener::IsKnown(o.screen))
        return bad("--screen: no screen is called \"" + o.screen + "\"");
    if (o.botBuysSkins && !o.bot) return bad("--bot-buys-skins needs --bot");
    if (o.minutes > 0) {
        if (!o.headless || !o.bot) return bad("--minutes needs --headless and --bot");
        o.frames = static_cast<int64_t>(o.minutes * 60.0 / o.frameTime + 0.5);
    }
    if (o.headless && o.frames < 0) return bad("--headless needs --frames N");
    if (!o.startTime.empty() && !o.headless) return bad("--start-time applies to headless runs only");
    if (o.headless && !o.screenshot.empty())
        return bad("--screenshot renders a window; leave out --headless");
    if (!o.screenshot.empty() && o.frames < 0) return bad("--screenshot needs --frames N");
    if (o.level > 0 && scene->count() == 0) o.scene = "Scenes/LevelTest";
    result.options = o;
    return result;
}

}  // namespace peckish::app
