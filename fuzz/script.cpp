// Fuzz target of the headless input script reader. Any input either is refused with an error naming
// the file and a line of it, or reads to events on frames from 1 on that never go back in time, each
// with a line of the file, finite pointer positions, real keys, frame clocks and drawable sizes in
// their ranges and at most one clock a frame, and settings whose store is a JSON object; the events
// of each frame, asked for in frame order, come out all and in file order.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runner/Script.h"

namespace {

using peckish::app::Script;
using peckish::app::ScriptEvent;

constexpr const char* kLabel = "bug.script";

void CheckRefusal(const std::string& text, const std::string& error) {
    const std::string prefix = std::string(kLabel) + ":";
    if (error.rfind(prefix, 0) != 0) std::abort();
    size_t end = error.find(": ", prefix.size());
    if (end == std::string::npos || end == prefix.size()) std::abort();
    const long line = std::strtol(error.c_str() + prefix.size(), nullptr, 10);
    long lines = 1;
    for (char c : text)
        lines += c == '\n';
    if (line < 1 || line > lines) std::abort();
}

void CheckEvents(Script& script, const std::string& text) {
    const std::vector<ScriptEvent>& events = script.events();
    int64_t lastFrame = 1;
    int lastLine = 0;
    long lines = 1;
    for (char c : text)
        lines += c == '\n';
    for (size_t i = 0; i < events.size(); ++i) {
        const ScriptEvent& e = events[i];
        if (e.frame < lastFrame || e.line < lastLine || e.line < 1 || e.line > lines) std::abort();
        lastFrame = e.frame;
        lastLine = e.line;
        if (!std::isfinite(e.input.position.x) || !std::isfinite(e.input.position.y)) std::abort();
        using Type = engine::InputEvent::Type;
        if (e.kind == ScriptEvent::Kind::Input &&
            (e.input.type == Type::KeyDown || e.input.type == Type::KeyUp) &&
            (e.input.key == engine::KeyCode::None || e.input.key >= engine::KeyCode::Count))
            std::abort();
        if (e.kind == ScriptEvent::Kind::Time) {
            if (!(e.delta >= 0 && e.delta <= 1 && e.realtime >= 0 && std::isfinite(e.realtime))) std::abort();
            for (size_t j = i + 1; j < events.size() && events[j].frame == e.frame; ++j) {
                if (events[j].kind == ScriptEvent::Kind::Time) std::abort();
            }
        }
        if (e.kind == ScriptEvent::Kind::Screen &&
            (e.width < 1 || e.height < 1 || e.width > 16384 || e.height > 16384 || !(e.dpi > 0) ||
             !std::isfinite(e.dpi)))
            std::abort();
    }
    const peckish::app::ScriptSetting* prefs = script.Setting("prefs");
    if (prefs && !nlohmann::json::parse(prefs->value, nullptr, false).is_object()) std::abort();
    // Asked frame by frame, over the frames the events name (and one frame past each).
    size_t seen = 0;
    int64_t previous = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].frame == previous) continue;
        previous = events[i].frame;
        for (const ScriptEvent* e : script.EventsOf(previous)) {
            if (e != &events[seen] || e->frame != previous) std::abort();
            ++seen;
        }
        if (!script.EventsOf(previous).empty()) std::abort();
    }
    if (seen != events.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<Script> script = Script::Parse(text, kLabel, &error);
    if (!script) {
        CheckRefusal(text, error);
        return 0;
    }
    CheckEvents(*script, text);
    return 0;
}
