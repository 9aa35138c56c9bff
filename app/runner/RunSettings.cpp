/*
 * Builds the table of run settings and the lookups and refusal texts that go with it. Small
 * factories (Number, Switch, MaybeSwitch, Text, Parsed, StoreSeed) each return a SettingValue
 * whose functions capture a pointer to an Options member or a reader, so one entry can serve the
 * flag, the script line and the record. MakeTable lists the entries, RunSettings builds them once,
 * and LineSettings and FindSetting hand out pointers into that one table. The follows functions
 * adjust other options and need to run after flags and script lines have been stored.
 */
#include "app/runner/RunSettings.h"

#include <CLI/CLI.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "app/runner/Options.h"
#include "app/runner/Script.h"
#include "app/runner/Version.h"
#include "engine/io/PreferenceStore.h"
#include "game/ui/ScreenOpener.h"

namespace peckish::app {

namespace {

using Shape = SettingValue::Shape;

// The kinds of value, each over the options' field it sets.

template <class T>
bool Fits(int64_t n, const std::optional<std::pair<T, T>>& range) {
    // Both ends of the range count as inside. Without a range the limits of the field's own type
    // apply, so the cast that comes after this check cannot change the number.
    if (range) return n >= static_cast<int64_t>(range->first) && n <= static_cast<int64_t>(range->second);
    if constexpr (std::is_unsigned_v<T>)
        return n >= 0;
    else
        return n >= std::numeric_limits<T>::min() && n <= std::numeric_limits<T>::max();
}

// A whole number, within `range` when one is given (its flag is checked against it too). A script
// writes an unsigned one in bare digits.
template <class T>
SettingValue Number(T Options::*field,
                    std::type_identity_t<std::optional<std::pair<T, T>>> range = std::nullopt) {
    // T is deduced from the field alone, because type_identity_t keeps the range out of deduction.
    // That lets a plain std::pair, or no range at all, convert to the optional.
    SettingValue v;
    v.shape = Shape::Word;
    v.addFlag = [field, range](CLI::App& cli, const RunSetting& s, Options& o, std::string&) {
        CLI::Option* option = cli.add_option("--" + s.flag, o.*field, s.help);
        // The flag parser enforces the same bounds that read applies to a script line, so a value
        // refused in one place is refused in the other.
        if (range) option->check(CLI::Range(range->first, range->second));
        return option;
    };
    v.read = [field, range](const std::string& text, Options& o, std::string*) {
        if constexpr (std::is_unsigned_v<T>) {
            // Every value its flag takes: --seed -1 is recorded as 18446744073709551615.
            uint64_t n = 0;
            // Compared before the cast, so a number too large for a narrower field is refused
            // instead of being cut down to its low bits.
            if (!ParseUnsigned(text, &n) || n > std::numeric_limits<T>::max()) return false;
            if (range &&
                (n < static_cast<uint64_t>(range->first) || n > static_cast<uint64_t>(range->second)))
                return false;
            o.*field = static_cast<T>(n);
        } else {
            int64_t n = 0;
            // Read at 64 bits first and narrowed only after the check: "level 3000000000" is
            // refused, as the range of level ends at 1 << 30, and does not wrap to a negative int.
            // A refused text leaves the field as it was.
            if (!ParseInt(text, &n) || !Fits(n, range)) return false;
            o.*field = static_cast<T>(n);
        }
        return true;
    };
    // With a range, a default outside it means "not set": level starts at 0 and its range at 1,
    // frames starts at -1 and its range at 0. Without a range the value always counts as held. A
    // new ranged setting whose default lies inside its range, as attempts does with 8 in 1 to
    // 1000, counts as held from the start.
    v.held = [field, range](const Options& o) {
        return !range || (o.*field >= range->first && o.*field <= range->second);
    };
    // The closure keeps its own copy of held, since v is gone once the factory returns. Level 0
    // therefore gives no line, while seed, which has no range, is written even when it is 0.
    v.write = [field, held = v.held](const Options& o) -> std::optional<std::string> {
        if (!held(o)) return std::nullopt;
        return std::to_string(o.*field);
    };
    return v;
}

// Matches the exact lower-case words; "True" and "1" are refused, and then `out` is left alone.
bool ReadTrueOrFalse(const std::string& text, bool* out) {
    if (text != "true" && text != "false") return false;
    *out = text == "true";
    return true;
}

const char* TrueOrFalse(bool value) {
    return value ? "true" : "false";
}

// A flag that is given or not; "true" or "false" on a script line.
SettingValue Switch(bool Options::*field) {
    SettingValue v;
    v.shape = Shape::Word;
    v.addFlag = [field](CLI::App& cli, const RunSetting& s, Options& o, std::string&) {
        return cli.add_flag("--" + s.flag, o.*field, s.help);
    };
    v.read = [field](const std::string& text, Options& o, std::string*) {
        return ReadTrueOrFalse(text, &(o.*field));
    };
    // Writes false as well as true, so a record states the switch either way. held differs on
    // purpose: a switch that is off is not in use, and its rules do not apply.
    v.write = [field](const Options& o) { return std::optional<std::string>(TrueOrFalse(o.*field)); };
    v.held = [field](const Options& o) { return o.*field; };
    return v;
}

// "true" or "false" on a script line, or nothing (the run decides).
SettingValue MaybeSwitch(std::optional<bool> Options::*field) {
    // addFlag stays empty, so this kind suits an entry without a flag. Calling an empty
    // std::function throws, so whoever adds the flags has to pass over such an entry.
    SettingValue v;
    v.shape = Shape::Word;
    v.read = [field](const std::string& text, Options& o, std::string*) {
        bool value = false;
        // Parsed into a local first, so a bad word leaves the option unset and does not turn it
        // into false.
        if (!ReadTrueOrFalse(text, &value)) return false;
        o.*field = value;
        return true;
    };
    // Three states: unset writes no line, and a set value writes "true" or "false". Here held asks
    // whether a value is present, not whether it is true.
    v.write = [field](const Options& o) -> std::optional<std::string> {
        if (!(o.*field)) return std::nullopt;
        return TrueOrFalse(*(o.*field));
    };
    v.held = [field](const Options& o) { return (o.*field).has_value(); };
    return v;
}

// A text taken as it stands ("" for none).
SettingValue Text(std::string Options::*field) {
    SettingValue v;
    v.addFlag = [field](CLI::App& cli, const RunSetting& s, Options& o, std::string&) {
        return cli.add_option("--" + s.flag, o.*field, s.help);
    };
    // Takes whatever text comes, so a setting of this kind never refuses a value when it is read;
    // a wrong path or name has to be noticed where it is used.
    v.read = [field](const std::string& text, Options& o, std::string*) {
        o.*field = text;
        return true;
    };
    v.write = [field](const Options& o) -> std::optional<std::string> {
        // An empty text means none and gets no line. ScriptToken puts the others in the form a
        // script line holds.
        if ((o.*field).empty()) return std::nullopt;
        return ScriptToken(o.*field);
    };
    v.held = [field](const Options& o) { return !(o.*field).empty(); };
    return v;
}

using Reader = bool (*)(const std::string& text, Options& options, std::string* what);
using Writer = std::optional<std::string> (*)(const Options& options);

// A text that a reader of its own turns into the options' fields; a record writes it back with
// `write`, when it has one.
SettingValue Parsed(Reader read, Writer write = nullptr) {
    SettingValue v;
    // The flag's text goes into the caller's `text`, and read has to be called on it after
    // parsing; until then the options are unchanged. held is left empty for this kind, so test
    // readsFlagText before calling held.
    v.readsFlagText = true;
    v.addFlag = [](CLI::App& cli, const RunSetting& s, Options&, std::string& text) {
        return cli.add_option("--" + s.flag, text, s.help);
    };
    v.read = read;
    // Wrapped in a lambda so that write can be called even without a writer. A null function
    // pointer stored directly would make an empty std::function, which throws when called.
    v.write = [write](const Options& o) -> std::optional<std::string> {
        if (!write) return std::nullopt;
        return write(o);
    };
    return v;
}

// --version: prints the program's version and exits.
SettingValue VersionFlag() {
    SettingValue v;
    v.addFlag = [](CLI::App& cli, const RunSetting& s, Options&, std::string&) {
        // CLI11 handles this flag itself while it parses, so no option stores it: read and write
        // stay empty, and held answers false.
        return cli.set_version_flag("--" + s.flag, VersionLine(), s.help);
    };
    v.held = [](const Options&) { return false; };
    return v;
}

// The readers and writers of the texts.

bool ReadFrameTime(const std::string& text, Options& o, std::string*) {
    return ParseFrameTime(text, &o.frameTime);
}

bool ReadLevelRange(const std::string& text, Options& o, std::string*) {
    return ParseLevelRange(text, &o.checkFirst, &o.checkLast);
}

bool ReadLanguage(const std::string& text, Options& o, std::string*) {
    // English is just a starting value for the parser to overwrite. The option is assigned after
    // success, so a bad name does not select English.
    EAppLanguage language = EAppLanguage::English;
    if (!ParseLanguage(text, &language)) return false;
    o.language = language;
    return true;
}

std::optional<std::string> WriteLanguage(const Options& o) {
    if (!o.language) return std::nullopt;
    return LanguageName(*o.language);
}

bool ReadProbe(const std::string& text, Options& o, std::string*) {
    // Fills two fields from one text: the flag for "all" and the list of frames. WriteProbe turns
    // them back into one text.
    return ParseProbe(text, &o.probeAll, &o.probeFrames);
}

std::optional<std::string> WriteProbe(const Options& o) {
    // "all" is tested first, so it wins whatever the list holds.
    if (o.probeAll) return "all";
    if (o.probeFrames.empty()) return std::nullopt;
    std::string list;
    // The comma goes before each frame but the first: frames 30 and 60 give "30,60", the form
    // ReadProbe takes.
    for (int64_t f : o.probeFrames)
        list += (list.empty() ? "" : ",") + std::to_string(f);
    return list;
}

bool ReadScreenshotFrames(const std::string& text, Options& o, std::string*) {
    // Shares the parser of --probe for the list, but "all" is refused here: it parses, sets the
    // local flag, and the last test turns that into false.
    bool all = false;
    return ParseProbe(text, &all, &o.screenshotFrames) && !all;
}

bool ReadQuality(const std::string& text, Options& o, std::string*) {
    if (text != "low" && text != "high") return false;
    // The option is an optional, so 0 for low stays distinct from no choice at all.
    o.quality = text == "high" ? 1 : 0;
    return true;
}

bool ReadScreen(const std::string& text, Options& o, std::string* what) {
    if (!ScreenOpener::IsKnown(text)) {
        *what = "no screen is called \"" + text + "\"";
        return false;
    }
    o.screen = text;
    return true;
}

std::optional<std::string> WriteScreen(const Options& o) {
    if (o.screen.empty()) return std::nullopt;
    return ScriptToken(o.screen);
}

// The store's seed on a script line: one JSON object, taken as it stands. A record writes the store
// the run started from, seeded.
SettingValue StoreSeed() {
    SettingValue v;
    // A JSON object may hold spaces and quotes, so it takes the rest of the line and is not split
    // into words.
    v.shape = Shape::Rest;
    v.read = [](const std::string& text, Options& o, std::string*) {
        // With exceptions turned off, malformed JSON comes back as a discarded value and does not
        // throw. Valid JSON that is not an object, such as [1,2], is refused too.
        const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) return false;
        // The text is kept as it was given, not written out again from the parsed value.
        o.prefsJson = text;
        return true;
    };
    // Ignores the options and reads the live default store, so what it gives depends on when it is
    // called: after the store is seeded and before play changes it. It always gives a value, so a
    // record gets its prefs line even when no seed was given.
    v.write = [](const Options&) {
        return std::optional<std::string>(engine::PreferenceStore::Default().ToJson());
    };
    v.held = [](const Options& o) { return !o.prefsJson.empty(); };
    return v;
}

// The names are matched in full and must be setting names as name() gives them: the flag without
// dashes, or the line for an entry without a flag.
SettingRule Needs(std::vector<std::string> settings, std::string message) {
    return {SettingRule::Kind::Needs, std::move(settings), std::move(message)};
}

SettingRule Excludes(std::vector<std::string> settings, std::string message) {
    return {SettingRule::Kind::Excludes, std::move(settings), std::move(message)};
}

// The scene a level is built in when no scene is given.
constexpr const char* kLevelScene = "Scenes/LevelTest";

std::vector<RunSetting> MakeTable() {
    // The entries stand in the order of the help text, while recordOrder alone sets the order of a
    // record's lines: seed is 1, scene 4, level 5 and prefs 12. An entry without `line` appears in
    // neither scripts nor records. Rules refer to other entries by name, so renaming a flag means
    // changing the rules and the Chosen and Given calls that mention it.
    return {
        {.flag = "version", .value = VersionFlag(), .help = "Print the version and exit"},
        {.flag = "headless",
         .value = Switch(&Options::headless),
         .help = "Run without a window, with the fixed frame time and a seed",
         .rules = {Needs({"frames"}, "--headless needs --frames N")}},
        {.flag = "frames",
         .value = Number(&Options::frames, std::pair{int64_t{0}, int64_t{1} << 40}),
         .help = "Run this many frames, then exit"},
        {.flag = "scene",
         .value = Text(&Options::scene),
         .help = "The scene to run (default Scenes/Main)",
         .line = "scene",
         .recordOrder = 4,
         .fromRecord = true},
        {.flag = "seed",
         .value = Number(&Options::seed),
         .help = "Seed of the random generator (default 0)",
         .line = "seed",
         .recordOrder = 1,
         .expects = "a number (0 or more)",
         .fromRecord = true},
        {.flag = "frame-time",
         .value = Parsed(ReadFrameTime),
         .help = "Headless frame time in seconds, such as 1/64 (default 1/60)",
         .expects = "a time in seconds between 0 and 1, such as 1/64",
         .fromRecord = true,
         .rules = {Needs({"headless"}, "--frame-time applies to headless runs only")}},
        {.flag = "script",
         .value = Text(&Options::script),
         .help = "Headless input script, one event a line",
         .fromRecord = true},
        {.flag = "trace",
         .value = Text(&Options::trace),
         .help = "Write the run's trace (JSON lines) to this file"},
        {.flag = "prefs",
         .value = Text(&Options::prefs),
         .help = "Seed the preference store from this JSON object before start-up",
         .line = "prefs",
         .recordOrder = 12,
         .lineValue = StoreSeed(),
         .expects = "one JSON object",
         .fromRecord = true},
        {.flag = "device",
         .value = Text(&Options::device),
         .help = "Device profile to simulate",
         .line = "device",
         .recordOrder = 2,
         .fromRecord = true},
        {.flag = "data",
         .value = Text(&Options::data),
         .help = "Data folder (preference store, logs, analytics)"},
        {.flag = "start-time",
         .value = Text(&Options::startTime),
         .help = "Headless wall clock start, such as 2026-12-23T08:00:00+05:30",
         .line = "start-time",
         .recordOrder = 3,
         .fromRecord = true,
         .rules = {Needs({"headless"}, "--start-time applies to headless runs only")}},
        {.flag = "content", .value = Text(&Options::content), .help = "Content root"},
        {.flag = "screenshot",
         .value = Text(&Options::screenshot),
         .help = "Write the last frame as a PNG file",
         .fromRecord = true,
         .rules = {Excludes({"headless"}, "--screenshot renders a window; leave out --headless"),
                   Needs({"frames"}, "--screenshot needs --frames N")}},
        // What is drawn, not what is simulated: a replay may draw at either quality.
        {.flag = "quality",
         .value = Parsed(ReadQuality),
         .help = "Render quality: low or high, whatever the machine and the device (default: low on a "
                 "renderer without a GPU, else the device's)",
         .expects = "low or high"},
        // What is drawn, not what is simulated: a replay may draw either way.
        {.flag = "no-interpolation",
         .value = Switch(&Options::noInterpolation),
         .help = "Draw moving bodies and the camera at their last physics step, not between the last two"},
        {.flag = "screenshot-frames",
         .value = Parsed(ReadScreenshotFrames),
         .help = "With --screenshot FILE.png: write these frames too (a comma list such as 30,60), as "
                 "FILE-30.png, ...",
         .expects = "a comma list of frame numbers such as 30,60",
         .rules = {Needs({"screenshot"}, "--screenshot-frames needs --screenshot FILE.png")}},
        {.flag = "ads-manual",
         .value = Switch(&Options::adsManual),
         .help = "Headless: ad overlays close only on an \"ad close\" script line",
         .line = "ads manual",
         .recordOrder = 10,
         .expects = "true or false",
         .fromRecord = true},
        {.flag = "ads-watch-all",
         .value = Switch(&Options::adsWatchAll),
         .help = "Headless: every rewarded video is watched to the end",
         .line = "ads watch-all",
         .recordOrder = 11,
         .expects = "true or false",
         .fromRecord = true},
        {.flag = "level",
         .value = Number(&Options::level, std::pair{1, 1 << 30}),
         .help = "Build this level at its start in Scenes/LevelTest (the default then); with a scene that "
                 "runs the game, such as Scenes/Main, the game starts on it as on a saved level",
         .line = "level",
         .recordOrder = 5,
         .expects = "a level number (1 or more)",
         .fromRecord = true,
         .follows =
             [](Options& o) {
                 // A scene that was chosen, by flag or script line, is kept: --level 5 alone runs
                 // Scenes/LevelTest, and --level 5 --scene Scenes/Main runs Scenes/Main. It asks
                 // Chosen because the scene field already holds a default and cannot tell whether
                 // anyone set it.
                 if (o.level > 0 && !o.Chosen("scene")) o.scene = kLevelScene;
             }},
        {.flag = "bot",
         .value = Switch(&Options::bot),
         .help = "Let the bot play from the saved level onward",
         .fromRecord = true},
        {.flag = "bot-buys-skins",
         .value = Switch(&Options::botBuysSkins),
         .help = "With --bot: the bot also buys a skin in the shop whenever its coins pay for one",
         .fromRecord = true,
         .rules = {Needs({"bot"}, "--bot-buys-skins needs --bot")}},
        {.flag = "check-levels",
         .value = Parsed(ReadLevelRange),
         .help = "Headless: prove with the bot that each level of FIRST-LAST (or one level) can be finished",
         .expects = "a level or a range such as 1-200",
         .fromRecord = true,
         .rules = {Needs({"headless"}, "--check-levels applies to headless runs only")},
         .follows =
             [](Options& o) {
                 // -1 means no frame count was given. Zero lies in the range of frames, so the
                 // setting then counts as held, which is what the rule of --headless asks about. A
                 // count that was given stays.
                 if (o.checkFirst > 0 && o.frames < 0) o.frames = 0;
             }},
        {.flag = "attempts",
         .value = Number(&Options::attempts, std::pair{1, 1000}),
         .help = "Attempts per level of --check-levels (default 8)"},
        {.flag = "minutes",
         .value = Number(&Options::minutes, std::pair{1, 100000}),
         .help = "Headless, with --bot: a soak of this many minutes of game time, checked for errors, "
                 "leaked objects and growing memory",
         .fromRecord = true,
         .rules = {Needs({"headless", "bot"}, "--minutes needs --headless and --bot")},
         .follows =
             [](Options& o) {
                 // Replaces any frame count given. Adding 0.5 before the cast rounds to the
                 // nearest whole frame, so a quotient just under a whole number does not lose one:
                 // 1 minute at 1/60 gives 3600 frames, and at 1/64 it gives 3840. frameTime must
                 // have its final value by now, and must not be zero.
                 if (o.minutes > 0) o.frames = static_cast<int64_t>(o.minutes * 60.0 / o.frameTime + 0.5);
             }},
        {.flag = "language",
         .value = Parsed(ReadLanguage, WriteLanguage),
         .help = "Language of the screen demo's texts: English, Chinese, DE or Default (the game plays in "
                 "English)",
         .line = "language",
         .recordOrder = 7,
         .expects = "English, Chinese, DE or Default",
         .lineRefusal = "expected English, Chinese, DE or Default",
         .fromRecord = true},
        {.flag = "probe",
         .value = Parsed(ReadProbe, WriteProbe),
         .help = "Trace a line of the player's state after these frames: a comma list such as 30,60 or "
                 "all (needs --trace)",
         .line = "probe",
         .recordOrder = 8,
         .expects = "all or a comma list of frame numbers such as 30,60",
         .fromRecord = true,
         .rules = {Needs({"trace"}, "--probe writes into the trace: give --trace FILE too")}},
        {.flag = "screen",
         .value = Parsed(ReadScreen, WriteScreen),
         .help = "Open this screen after start-up: MainUI, FailUI, SettingUI, SkinUI or StoreUI",
         .line = "screen",
         .recordOrder = 6,
         .fromRecord = true},
        {.flag = "record",
         .value = Text(&Options::record),
         .help = "Write down the run (its settings, starting store, inputs and clocks) as a script that "
                 "--replay plays back exactly",
         .fromRecord = true,
         .rules = {Excludes({"screenshot"},
                            "--record applies to window and headless runs, not to --screenshot"),
                   Excludes({"check-levels", "minutes"},
                            "--record applies to window and headless runs, not to --check-levels or "
                            "--minutes")}},
        {.flag = "replay",
         .value = Text(&Options::replay),
         .help = "Replay a recorded run headless, with the settings written in it (implies --headless)",
         .follows =
             [](Options& o) {
                 // follows may be called when the setting was not given, so each of these
                 // functions tests its own value first.
                 if (o.replay.empty()) return;
                 o.headless = true;
                 // The record is itself a script, so it takes the place of whatever --script
                 // named.
                 o.script = o.replay;
                 // Zero stands in until the length is known and keeps frames counted as held for
                 // the rule of --headless. A count from the command line is kept.
                 if (!o.Given("frames")) o.frames = 0;  // the record's length, once it is read
             }},
        {.flag = "verbose",
         .value = Switch(&Options::verbose),
         .help = "Show every log line on the terminal (by default: warnings and errors)"},
        // Whether ad overlays close by themselves when their countdown ends: a record says so for the
        // run it holds (a window's overlays wait for their close button).
        {.value = MaybeSwitch(&Options::adsHeadless),
         .line = "ads headless",
         .recordOrder = 9,
         .expects = "true or false"},
    };
}

}  // namespace

const std::vector<RunSetting>& RunSettings() {
    // Built on the first call and never changed afterwards. The pointers that LineSettings and
    // FindSetting return stay valid because this vector does not grow or move.
    static const std::vector<RunSetting> table = MakeTable();
    return table;
}

const std::vector<const RunSetting*>& LineSettings() {
    static const std::vector<const RunSetting*> lines = [] {
        std::vector<const RunSetting*> out;
        for (const RunSetting& s : RunSettings()) {
            // `s` has to be a reference into the table; the address of a copy would dangle after
            // the loop.
            if (!s.line.empty()) out.push_back(&s);
        }
        // The lines carry the distinct orders 1 to 12. Should a new entry repeat a number, the
        // stable sort leaves the two in table order, so records still come out the same on each
        // run.
        std::stable_sort(out.begin(), out.end(), [](const RunSetting* a, const RunSetting* b) {
            return a->recordOrder < b->recordOrder;
        });
        return out;
    }();
    return lines;
}

const RunSetting* FindSetting(std::string_view name) {
    for (const RunSetting& s : RunSettings()) {
        // A setting that has both is found by its flag: "ads-manual" finds one and "ads manual"
        // does not, while "ads headless", which has no flag, is found by its line.
        if (s.name() == name) return &s;
    }
    return nullptr;
}

std::string FlagRefusal(const RunSetting& setting, const std::string& text, const std::string& what) {
    // The reader's own message wins over the general one. --quality mid gives "--quality: expected
    // low or high, got "mid"", while an unknown --screen gives the text from ReadScreen. A setting
    // whose reader can fail without a message needs `expects`.
    return "--" + setting.flag + ": " +
           (what.empty() ? "expected " + setting.expects + ", got \"" + text + "\"" : what);
}

std::string LineRefusal(const RunSetting& setting, const std::string& what) {
    // The most specific text comes first: the reader's, then the setting's own phrase for lines,
    // then the general form, as in "seed needs a number (0 or more)". The file and line number are
    // left for the caller to put in front.
    if (!what.empty()) return what;
    if (!setting.lineRefusal.empty()) return setting.lineRefusal;
    return setting.line + " needs " + setting.expects;
}

}  // namespace peckish::app
