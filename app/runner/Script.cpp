#include "app/runner/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/io/BoundedRead.h"

namespace peckish::app {

bool ParseDouble(const std::string& s, double* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

namespace {

// Splits on spaces; a double-quoted token may hold spaces and \" or \\ escapes.
bool Tokenize(const std::string& line, std::vector<std::string>* out, std::string* error) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string token;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    char n = line[i++];
                    token += n == 'n' ? '\n' : n;
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    token += c;
                }
            }
            if (!closed) {
                *error = "unterminated quoted text";
                return false;
            }
            out->push_back("\"" + token);  // marked as quoted
            continue;
        }
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            token += line[i++];
        out->push_back(token);
    }
    return true;
}

bool StartsWithDigit(const std::string& s) {
    return !s.empty() && s[0] >= '0' && s[0] <= '9';
}

bool ParseInt(const std::string& s, int64_t* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end) return false;
    *out = v;
    return true;
}

bool ParseUnsigned(const std::string& s, uint64_t* out) {
    if (!StartsWithDigit(s)) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno || *end) return false;
    *out = v;
    return true;
}

bool ParseFloat(const std::string& s, float* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool ParseBool(const std::string& s, bool* out) {
    if (s != "true" && s != "false") return false;
    *out = s == "true";
    return true;
}

// A name token, quoted or not.
std::string Word(const std::string& token) {
    return !token.empty() && token[0] == '"' ? token.substr(1) : token;
}

}  // namespace

const char* ScriptVerb(engine::InputEvent::Type type) {
    switch (type) {
        case engine::InputEvent::Type::Press:
            return "press";
        case engine::InputEvent::Type::Move:
            return "move";
        case engine::InputEvent::Type::Release:
            return "release";
        case engine::InputEvent::Type::KeyDown:
            return "keydown";
        case engine::InputEvent::Type::KeyUp:
            return "keyup";
        case engine::InputEvent::Type::Text:
            return "text";
    }
    return "?";
}

std::optional<Script> Script::Parse(const std::string& text, const std::string& label, std::string* error) {
    Script script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    int64_t lastFrame = 0;
    auto fail = [&](const std::string& what) {
        if (error) *error = label + ":" + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> t;
        std::string tokenError;
        // The store a recorded run started from is one JSON object, taken as it stands.
        {
            size_t at = line.find_first_not_of(" \t");
            if (at != std::string::npos && line.compare(at, 6, "prefs ") == 0) {
                if (!script.m_events.empty()) return fail("settings come before the first event");
                if (script.m_settings.prefs.value) return fail("prefs is given twice");
                std::string json = line.substr(at + 6);
                while (!json.empty() && (json.back() == '\r' || json.back() == ' '))
                    json.pop_back();
                nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
                if (parsed.is_discarded() || !parsed.is_object()) return fail("prefs needs one JSON object");
                script.m_settings.prefs = {json, number};
                continue;
            }
        }
        if (!Tokenize(line, &t, &tokenError)) return fail(tokenError);
        if (t.empty()) continue;
        if (!StartsWithDigit(t[0]) && t[0] != "-") {
            if (!script.m_events.empty()) return fail("settings come before the first event");
            std::string settingError;
            if (!script.ParseSetting(t, number, &settingError)) return fail(settingError);
            continue;
        }
        ScriptEvent e;
        e.line = number;
        if (!ParseInt(t[0], &e.frame) || e.frame < 1)
            return fail("expected a frame number (1 or more), got \"" + t[0] + "\"");
        if (e.frame < lastFrame)
            return fail("frame " + t[0] + " comes before frame " + std::to_string(lastFrame));
        lastFrame = e.frame;
        if (t.size() < 2) return fail("expected an event after the frame number");
        const std::string& verb = t[1];
        if (verb == "press" || verb == "move" || verb == "release") {
            if (t.size() != 4) return fail(verb + " needs X and Y");
            glm::vec2 p;
            if (!ParseFloat(t[2], &p.x) || !ParseFloat(t[3], &p.y)) return fail("X and Y must be numbers");
            e.input.type = verb == "press"  ? engine::InputEvent::Type::Press
                           : verb == "move" ? engine::InputEvent::Type::Move
                                            : engine::InputEvent::Type::Release;
            e.input.position = p;
            script.m_events.push_back(e);
        } else if (verb == "key") {
            if (t.size() != 3) return fail("key needs one key name");
            engine::KeyCode key = engine::KeyFromName(t[2]);
            if (key == engine::KeyCode::None)
                return fail("unknown key \"" + t[2] + "\" (Escape, Return, A to Z, 0 to 9, ...)");
            // A key line is a press and a release within the frame.
            e.input.type = engine::InputEvent::Type::KeyDown;
            e.input.key = key;
            script.m_events.push_back(e);
            e.input.type = engine::InputEvent::Type::KeyUp;
            script.m_events.push_back(e);
        } else if (verb == "keydown" || verb == "keyup") {
            if (t.size() != 3) return fail(verb + " needs one key name");
            e.input.key = engine::KeyFromName(t[2]);
            if (e.input.key == engine::KeyCode::None)
                return fail("unknown key \"" + t[2] + "\" (Escape, Return, A to Z, 0 to 9, ...)");
            e.input.type =
                verb == "keydown" ? engine::InputEvent::Type::KeyDown : engine::InputEvent::Type::KeyUp;
            script.m_events.push_back(e);
        } else if (verb == "quit") {
            if (t.size() != 2) return fail("quit takes nothing more");
            e.kind = ScriptEvent::Kind::Quit;
            script.m_events.push_back(e);
        } else if (verb == "time") {
            if (t.size() != 4 || !ParseDouble(t[2], &e.delta) || !ParseDouble(t[3], &e.realtime) ||
                !(e.delta >= 0) || e.delta > 1 || !(e.realtime >= 0))
                return fail("time needs the frame's length (0 to 1 s) and the real-time clock (0 or more)");
            for (auto it = script.m_events.rbegin(); it != script.m_events.rend() && it->frame == e.frame;
                 ++it) {
                if (it->kind == ScriptEvent::Kind::Time) return fail("a second time line for frame " + t[0]);
            }
            e.kind = ScriptEvent::Kind::Time;
            script.m_clockOrScreen = true;
            script.m_events.push_back(e);
        } else if (verb == "screen") {
            int64_t w = 0, h = 0;
            if (t.size() != 5 || !ParseInt(t[2], &w) || !ParseInt(t[3], &h) || !ParseFloat(t[4], &e.dpi) ||
                w < 1 || h < 1 || w > 16384 || h > 16384 || !(e.dpi > 0))
                return fail("screen needs a width and height in pixels (1 to 16384) and a dpi above 0");
            e.kind = ScriptEvent::Kind::Screen;
            e.width = static_cast<int>(w);
            e.height = static_cast<int>(h);
            script.m_clockOrScreen = true;
            script.m_events.push_back(e);
        } else if (verb == "pause" || verb == "resume") {
            if (t.size() != 2) return fail(verb + " takes nothing more");
            e.kind = verb == "pause" ? ScriptEvent::Kind::Pause : ScriptEvent::Kind::Resume;
            script.m_events.push_back(e);
        } else if (verb == "text") {
            if (t.size() != 3 || t[2].empty() || t[2][0] != '"') return fail("text needs one quoted string");
            e.input.type = engine::InputEvent::Type::Text;
            e.input.text = t[2].substr(1);
            script.m_events.push_back(e);
        } else if (verb == "ad") {
            if (t.size() != 3 || t[2] != "close") return fail("expected \"ad close\"");
            e.kind = ScriptEvent::Kind::AdClose;
            script.m_events.push_back(e);
        } else {
            return fail("unknown event \"" + verb + "\"");
        }
    }
    return script;
}

bool Script::ParseSetting(const std::vector<std::string>& t, int line, std::string* error) {
    auto fail = [&](const std::string& what) {
        *error = what;
        return false;
    };
    const std::string& name = t[0];
    auto text = [&](ScriptSettings::Setting<std::string>& setting) {
        if (t.size() != 2 || Word(t[1]).empty()) return fail(name + " needs one value");
        if (setting.value) return fail(name + " is given twice");
        setting = {Word(t[1]), line};
        return true;
    };
    auto flag = [&](ScriptSettings::Setting<bool>& setting) {
        bool value = false;
        if (t.size() != 3 || !ParseBool(t[2], &value)) return fail("ads " + t[1] + " needs true or false");
        if (setting.value) return fail("ads " + t[1] + " is given twice");
        setting = {value, line};
        return true;
    };
    ScriptSettings& s = m_settings;
    if (name == "seed") {
        // Any 64-bit seed the flag takes (--seed -1 is recorded as 18446744073709551615).
        uint64_t seed = 0;
        if (t.size() != 2 || !ParseUnsigned(t[1], &seed))
            return fail("seed needs a number from 0 to 18446744073709551615");
        if (s.seed.value) return fail("seed is given twice");
        s.seed = {seed, line};
        return true;
    }
    if (name == "level") {
        int64_t level = 0;
        if (t.size() != 2 || !ParseInt(t[1], &level) || level < 1 || level > (1 << 30))
            return fail("level needs a level number (1 or more)");
        if (s.level.value) return fail("level is given twice");
        s.level = {static_cast<int>(level), line};
        return true;
    }
    if (name == "device") return text(s.device);
    if (name == "start-time") return text(s.startTime);
    if (name == "scene") return text(s.scene);
    if (name == "screen") return text(s.screen);
    if (name == "language") return text(s.language);
    if (name == "probe") return text(s.probe);
    if (name == "ads") {
        if (t.size() >= 2 && t[1] == "headless") return flag(s.adsHeadless);
        if (t.size() >= 2 && t[1] == "manual") return flag(s.adsManual);
        if (t.size() >= 2 && t[1] == "watch-all") return flag(s.adsWatchAll);
        return fail("expected \"ads headless\", \"ads manual\" or \"ads watch-all\" with true or false");
    }
    return fail(
        "expected a frame number (1 or more) or a setting (seed, device, start-time, scene, level, "
        "screen, language, probe, ads, prefs), got \"" +
        name + "\"");
}

std::optional<Script> Script::Load(const std::string& path, std::string* error) {
    std::string text, readError;
    if (!engine::ReadFileBounded(path, kMaxBytes, &text, &readError)) {
        if (error) *error = "script: " + readError;
        return std::nullopt;
    }
    return Parse(text, path, error);
}

std::vector<const ScriptEvent*> Script::EventsOf(int64_t frame) {
    std::vector<const ScriptEvent*> out;
    while (m_next < m_events.size() && m_events[m_next].frame <= frame)
        out.push_back(&m_events[m_next++]);
    return out;
}

}  // namespace peckish::app
