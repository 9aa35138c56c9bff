#pragma once
// The headless input script: one event a line, "FRAME press X Y", "FRAME move X Y",
// "FRAME release X Y", "FRAME key NAME" (down and up in that frame), "FRAME keydown NAME",
// "FRAME keyup NAME", "FRAME pause", "FRAME resume", "FRAME text \"...\"", "FRAME ad close",
// "FRAME quit" (the window is closed before the frame runs); "#" starts a comment. FRAME is the frame
// (counted from 1) in which the event is applied; lines must not go back in time.
//
// A recorded run adds what else it read from outside: "FRAME time DELTA REALTIME" (the frame's length
// and the real-time clock, headless), "FRAME screen WIDTH HEIGHT DPI" (the drawable size from that
// frame on, headless), and before the first event the run's settings, one a line: "seed N",
// "device NAME", "start-time ISO-8601", "scene PATH", "level N", "screen NAME", "language NAME",
// "probe all|30,60", "ads headless|manual|watch-all true|false", "prefs {JSON object}" (the store the
// run started from).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Input.h"

namespace peckish::app {

// A whole finite decimal number (strtod's forms), nothing before or after it.
bool ParseDouble(const std::string& s, double* out);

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

// The settings lines of a script, each with the line it was on.
struct ScriptSettings {
    template <class T>
    struct Setting {
        std::optional<T> value;
        int line = 0;
    };
    Setting<uint64_t> seed;
    Setting<std::string> device, startTime, scene, screen, language, probe, prefs;
    Setting<int> level;
    Setting<bool> adsHeadless, adsManual, adsWatchAll;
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
    const ScriptSettings& settings() const { return m_settings; }
    // The last frame any line names (0 for a script without events).
    int64_t lastFrame() const { return m_events.empty() ? 0 : m_events.back().frame; }
    // True when some line is a "time" or "screen" line (headless runs only).
    bool hasClockOrScreen() const { return m_clockOrScreen; }
    // The events of one frame, in file order.
    std::vector<const ScriptEvent*> EventsOf(int64_t frame);

private:
    bool ParseSetting(const std::vector<std::string>& tokens, int line, std::string* error);

    std::vector<ScriptEvent> m_events;
    ScriptSettings m_settings;
    bool m_clockOrScreen = false;
    size_t m_next = 0;
};

}  // namespace peckish::app
