#pragma once
// The headless input script: one event a line, "FRAME press X Y", "FRAME move X Y",
// "FRAME release X Y", "FRAME key NAME", "FRAME pause", "FRAME resume", "FRAME text \"...\"",
// "FRAME ad close"; "#" starts a comment. FRAME is the frame (counted from 1) in which the event is
// applied; lines must not go back in time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Input.h"

namespace peckish::app {

struct ScriptEvent {
    enum class Kind { Input, Pause, Resume, AdClose };
    int64_t frame = 1;
    Kind kind = Kind::Input;
    engine::InputEvent input;
    int line = 0;
};

class Script {
public:
    // Parses the whole text; on the first bad line returns nothing and sets `error` to
    // "<label>:<line>: <what is wrong>".
    static std::optional<Script> Parse(const std::string& text, const std::string& label, std::string* error);
    static std::optional<Script> Load(const std::string& path, std::string* error);

    const std::vector<ScriptEvent>& events() const { return m_events; }
    // The events of one frame, in file order.
    std::vector<const ScriptEvent*> EventsOf(int64_t frame);

private:
    std::vector<ScriptEvent> m_events;
    size_t m_next = 0;
};

}  // namespace peckish::app
