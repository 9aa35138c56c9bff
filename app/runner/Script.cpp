#include "app/runner/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace peckish::app {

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

bool ParseInt(const std::string& s, int64_t* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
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

}  // namespace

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
        if (!Tokenize(line, &t, &tokenError)) return fail(tokenError);
        if (t.empty()) continue;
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

std::optional<Script> Script::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the script " + path;
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), path, error);
}

std::vector<const ScriptEvent*> Script::EventsOf(int64_t frame) {
    std::vector<const ScriptEvent*> out;
    while (m_next < m_events.size() && m_events[m_next].frame <= frame)
        out.push_back(&m_events[m_next++]);
    return out;
}

}  // namespace peckish::app
