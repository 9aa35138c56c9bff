#pragma once
// The runner's settings, each written once: its flag and help line, its line in a script and a
// record, and its rules (what it needs or cannot go with, which gives the runs it applies to, and
// whether a replay refuses it). The flag parser, the script reader, the recorder and the replay
// all read this table.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace peckish::app {

struct Options;
struct RunSetting;

// How a setting's value is held in the options, taken from its flag and its script line, and
// written to a record.
struct SettingValue {
    // How the value stands on a script line: a bare word (a number, true or false), a text (quoted
    // when it holds spaces), or the rest of the line as it stands.
    enum class Shape { Word, Text, Rest };
    Shape shape = Shape::Text;
    // The flag's text is read by `read` after parsing, not bound to an options field.
    bool readsFlagText = false;
    // Adds the flag to the parser, bound to the options' field, or to `text` when `readsFlagText`.
    std::function<CLI::Option*(CLI::App& cli, const RunSetting& setting, Options& options, std::string& text)>
        addFlag;
    // Reads a value from its text; false when it is not one, with `what` said of it ("" leaves the
    // setting's own phrasing to say it).
    std::function<bool(const std::string& text, Options& options, std::string* what)> read;
    // The value as a record's line writes it, or nothing when the options hold none.
    std::function<std::optional<std::string>(const Options& options)> write;
    // Whether the options hold a value of it (for the rules), when the flag's text is not read.
    std::function<bool(const Options& options)> held;
};

// A rule between settings: one in use needs all of `settings`, or none of them.
struct SettingRule {
    enum class Kind { Needs, Excludes };
    Kind kind = Kind::Needs;
    std::vector<std::string> settings;  // by name
    std::string message;                // what a run that breaks it is told
};

struct RunSetting {
    std::string flag;  // --flag without the dashes ("seed"); "" for a setting only a script gives
    SettingValue value;
    std::string help;
    // The name of its line in a script and a record ("seed" for "seed 5", "ads manual"), or "".
    std::string line;
    int recordOrder = 0;  // a record writes its lines in this order
    // What the line holds when it is not what the flag holds (--prefs FILE, prefs {...}).
    std::optional<SettingValue> lineValue;
    // What a value must be, for the refusal of one that is not: "--seed: expected E, got \"x\"" for
    // a flag, "seed needs E" on a script line.
    std::string expects;
    std::string lineRefusal;  // a bad value on its line is told this, when "NAME needs E" does not fit
    // A replay runs with what its record holds: this flag beside --replay is refused.
    bool fromRecord = false;
    std::vector<SettingRule> rules;
    // What follows from its value for other settings, once the settings are read.
    std::function<void(Options& options)> follows;

    // Its name in the options' records of what was given: the flag, or the line for a line only.
    const std::string& name() const { return flag.empty() ? line : flag; }
    const SettingValue& onLine() const { return lineValue ? *lineValue : value; }
};

// Every setting, in the order of the help text.
const std::vector<RunSetting>& RunSettings();
// The settings that have a script line, in the order a record writes them.
const std::vector<const RunSetting*>& LineSettings();
// A setting by its name, or null.
const RunSetting* FindSetting(std::string_view name);

// What a bad value is told: for its flag "--probe: expected E, got \"x\"", and on its script line
// (after the file and line) "probe needs E"; `what` is the reader's own word for it, if it has one.
std::string FlagRefusal(const RunSetting& setting, const std::string& text, const std::string& what);
std::string LineRefusal(const RunSetting& setting, const std::string& what);

}  // namespace peckish::app
