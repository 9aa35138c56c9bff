#pragma once
// The headless input script: one event a line, "FRAME press X Y", "FRAME move X Y",
// "FRAME release X Y", "FRAME key NAME" (down and up in that frame), "FRAME keydown NAME",
// "FRAME keyup NAME", "FRAME pause", "FRAME resume", "FRAME text \"...\"", "FRAME ad close",
// "FRAME quit" (the window is closed before the frame runs); "#" starts a comment. FRAME is the frame
// (counted from 1) in which the event is applied; lines must not go back in time.
//
// A recorded run adds what else it read from outside: "FRAME time DELTA REALTIME" (the frame's length
// and the real-time clock, headless), "FRAME screen WIDTH HEIGHT DPI" (the drawable size from that
// frame on, headless), and before the first event the run's settings, one a line, as the runner's
// settings table has them ("seed 5", "ads manual true", "prefs {JSON object}" for the store the run
// started from).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Input.h"

namespace peckish::app {

struct Options;
struct RunSetting;

// A whole finite decimal number (strtod's forms), nothing before or after it.
bool ParseDouble(const std::string& s, double* out);
// A whole decimal number within 64 bits (strtoll's forms), nothing before or after it.
bool ParseInt(const std::string& s, int64_t* out);
// Bare decimal digits of a number from 0 to 2^64 - 1.
bool ParseUnsigned(const std::string& s, uint64_t* out);

// A quoted script token: backslashes, quotes and line breaks escaped.
std::string QuoteToken(const std::string& text);
// The text as one script token: bare when it can stand so, else quoted.
std::string ScriptToken(const std::string& text);

struct ScriptEvent {
    enum class Kind { Input, Pause, Resume, AdClose, Quit, Time, Screen };
    int64_t frame = 1;
    Kind kind = Kind::Input;
    engine::InputEvent input;
    double delta = 0, realtime = 0;  // Time
    int width = 0, height = 0;       // Screen
    float dpi = 0;
    int line = 0;
};

// A setting a script gives, as its line writes the value.
struct ScriptSetting {
    const RunSetting* setting = nullptr;
    std::string value;
    int line = 0;
};

// The script's verb of an input event ("press", "keydown", "text"), which the trace uses too.
const char* ScriptVerb(engine::InputEvent::Type type);

class Script {
public:
    // Parses the whole text; on the first bad line returns nothing and sets `error` to
    // "<label>:<line>: <what is wrong>".
    static std::optional<Script> Parse(const std::string& text, const std::string& label, std::string* error);
    // Reads a file of at most kMaxBytes (some hours of a recorded window session).
    static std::optional<Script> Load(const std::string& path, std::string* error);
    static constexpr size_t kMaxBytes = 64 * 1024 * 1024;

    const std::vector<ScriptEvent>& events() const { return m_events; }
    // The settings its lines give, in file order.
    const std::vector<ScriptSetting>& settings() const { return m_settings; }
    // A setting by the name of its line ("seed", "ads headless"), or null when no line gives it.
    const ScriptSetting* Setting(std::string_view line) const;
    // Takes the settings into the options, in place of the flags' defaults; false, with
    // "<label>:<line>: <what is wrong>", when a flag given as well sets the same.
    bool ApplySettings(Options& options, std::string* error) const;
    // The frame of the first "quit" line, if there is one.
    std::optional<int64_t> quitFrame() const;
    // The last frame any line names (0 for a script without events).
    int64_t lastFrame() const { return m_events.empty() ? 0 : m_events.back().frame; }
    // True when some line is a "time" or "screen" line (headless runs only).
    bool hasClockOrScreen() const { return m_clockOrScreen; }
    // The events of one frame, in file order.
    std::vector<const ScriptEvent*> EventsOf(int64_t frame);

private:
    bool ParseSetting(const std::vector<std::string>& tokens, int line, std::string* error);
    // A setting's line that takes the rest of the line as its value ("prefs {...}"): true when the
    // line is one, with `error` set when it is a bad one.
    bool ParseWholeLineSetting(const std::string& text, int line, std::string* error);
    bool AddSetting(const RunSetting& setting, const std::string& value, int line, std::string* error);

    std::string m_label;
    std::vector<ScriptEvent> m_events;
    std::vector<ScriptSetting> m_settings;
    bool m_clockOrScreen = false;
    size_t m_next = 0;
};

}  // namespace peckish::app
