/*
 * Turns the text of an input script into frame-ordered events and run settings, and hands both to
 * a run. Parse walks the text line by line: first a test for settings that take the rest of the
 * line, then a split into tokens, then either a setting or an event. Setting values are checked
 * against throwaway options while parsing and written to the real ones later, by ApplySettings.
 * Events are kept in file order with frames that never fall, which EventsOf, quitFrame and
 * lastFrame build on. The number readers and the quoting functions at the top are shared with code
 * that reads or writes the same tokens.
 */
#include "app/runner/Script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/runner/Options.h"
#include "app/runner/RunSettings.h"
#include "engine/io/BoundedRead.h"

namespace peckish::app {

// Leaves out untouched on failure, as the other number readers here do, so a caller's default
// survives a refusal.
bool ParseDouble(const std::string& s, double* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // errno catches a value out of range such as 1e999, and *end catches trailing characters as in
    // "1.5x". The finite test is still needed because strtod takes "inf" and "nan" without setting
    // errno.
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
        // A comment can start only where a token could: "a#b" stays one token, while "a #b" ends
        // the line after "a".
        if (line[i] == '#') break;
        std::string token;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    char n = line[i++];
                    // \n gives a line break; any other escaped character stands for itself, which
                    // covers \" and \\.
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
            // The opening quote stays on the token and the closing one is dropped, so "" becomes a
            // token of one character, not an empty one. Parse needs the mark to tell a quoted
            // string from a bare word; Word takes it off.
            out->push_back("\"" + token);  // marked as quoted
            continue;
        }
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            token += line[i++];
        out->push_back(token);
    }
    return true;
}

bool ParseFloat(const std::string& s, float* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // strtof and not a narrowed strtod, so that a number too big for a float, such as 1e39, sets
    // errno and is refused here.
    float v = std::strtof(s.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// A name token, quoted or not.
std::string Word(const std::string& token) {
    // A leading quote can only be the mark, since Tokenize reads a token that begins with one as
    // quoted text.
    return !token.empty() && token[0] == '"' ? token.substr(1) : token;
}

bool StartsWithDigit(const std::string& s) {
    return !s.empty() && s[0] >= '0' && s[0] <= '9';
}

// A setting line's name, word by word ("ads manual": "ads", "manual").
std::vector<std::string> Words(const std::string& name) {
    std::vector<std::string> words;
    std::istringstream in(name);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// "\"a\", \"b\" or \"c\"" of the names given.
std::string OneOf(const std::vector<std::string>& names, bool quoted) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with "or" and the ones between with a comma; a single name
        // stands alone.
        if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
        out += quoted ? "\"" + names[i] + "\"" : names[i];
    }
    return out;
}

// What a line that starts with no setting's name is told: the settings of its first word (the ads
// settings for "ads loud"), or every setting.
std::string UnknownSetting(const std::string& name) {
    std::vector<std::string> group, firstWords;
    std::string expects;
    for (const RunSetting* s : LineSettings()) {
        const std::vector<std::string> words = Words(s->line);
        // Only settings of two or more words form a group: for these the first word alone is right
        // but the rest is not. A match here wins over the full list of first words below.
        if (words.size() > 1 && words[0] == name) {
            group.push_back(s->line);
            expects = s->expects;
        }
        if (std::find(firstWords.begin(), firstWords.end(), words[0]) == firstWords.end())
            firstWords.push_back(words[0]);
    }
    if (!group.empty()) return "expected " + OneOf(group, true) + " with " + expects;
    std::string list;
    for (const std::string& word : firstWords)
        list += (list.empty() ? "" : ", ") + word;
    return "expected a frame number (1 or more) or a setting (" + list + "), got \"" + name + "\"";
}

}  // namespace

bool ParseInt(const std::string& s, int64_t* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // Base 10 is fixed, so "010" is ten and "0x10" is refused at the x. A number beyond 64 bits
    // sets errno.
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end) return false;
    *out = v;
    return true;
}

bool ParseUnsigned(const std::string& s, uint64_t* out) {
    // strtoull accepts a minus sign and wraps the result, so "-1" would come out as
    // 18446744073709551615. Asking for a digit first shuts out signs and leading spaces alike.
    if (!StartsWithDigit(s)) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno || *end) return false;
    *out = v;
    return true;
}

std::string ScriptToken(const std::string& text) {
    // Written bare, these would be cut at a space, dropped as a comment or taken for quoted text,
    // and an empty text would vanish from its line.
    if (text.empty() || text.find_first_of(" \t\r\n\"#\\") != std::string::npos) return QuoteToken(text);
    return text;
}

// The reverse of the quoted branch of Tokenize: a"b is written as "a\"b" and reads back as a"b. A
// line break must be escaped because Parse cuts the text into lines before it looks at quotes.
std::string QuoteToken(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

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
    script.m_label = label;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    int64_t lastFrame = 0;
    // Reads the line number at the time of the call, so a message points at the line in hand. A
    // null error is allowed and only loses the message.
    auto fail = [&](const std::string& what) {
        if (error) *error = label + ":" + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number agrees with what an editor shows.
        ++number;
        std::vector<std::string> t;
        std::string tokenError;
        std::string settingError;
        // Must come before Tokenize, which would break up the quotes, spaces and # signs of a JSON
        // value. True means the line was taken, well or badly; the error text tells which.
        if (script.ParseWholeLineSetting(line, number, &settingError)) {
            if (!settingError.empty()) return fail(settingError);
            continue;
        }
        if (!Tokenize(line, &t, &tokenError)) return fail(tokenError);
        if (t.empty()) continue;
        // The first character decides between an event and a setting. A lone "-" also goes on to
        // the frame check, which refuses it with the message about frame numbers.
        if (!StartsWithDigit(t[0]) && t[0] != "-") {
            if (!script.m_events.empty()) return fail("settings come before the first event");
            if (!script.ParseSetting(t, number, &settingError)) return fail(settingError);
            continue;
        }
        ScriptEvent e;
        e.line = number;
        if (!ParseInt(t[0], &e.frame) || e.frame < 1)
            return fail("expected a frame number (1 or more), got \"" + t[0] + "\"");
        // Equal frames are fine, as one frame may have several events. The order kept here lets
        // EventsOf move forward only and lets lastFrame take the last event.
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
            // The same event is stored a second time with only its type changed, so "5 key Return"
            // gives a KeyDown and then a KeyUp, both in frame 5.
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
            // Walks back over the events of this frame only; that is enough because events of one
            // frame lie next to each other. With a press and a time line already in frame 7, a
            // second time line for 7 is found out, while one for frame 8 stops the walk at once.
            for (auto it = script.m_events.rbegin(); it != script.m_events.rend() && it->frame == e.frame;
                 ++it) {
                if (it->kind == ScriptEvent::Kind::Time) return fail("a second time line for frame " + t[0]);
            }
            e.kind = ScriptEvent::Kind::Time;
            script.m_clockOrScreen = true;
            script.m_events.push_back(e);
        } else if (verb == "screen") {
            int64_t w = 0, h = 0;
            // Width and height are read as 64-bit numbers and checked against their range first,
            // so the casts to int below cannot lose anything.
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
            // The quote mark left by Tokenize is required, so a bare word is refused. An empty
            // string passes: its token is the mark alone, and substr(1) leaves nothing.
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

bool Script::ParseWholeLineSetting(const std::string& text, int line, std::string* error) {
    const size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) return false;
    for (const RunSetting* s : LineSettings()) {
        // The name must be followed by exactly one space as separator; with no space after it the
        // line is left to Tokenize and ParseSetting.
        if (s->onLine().shape != SettingValue::Shape::Rest ||
            text.compare(at, s->line.size() + 1, s->line + " ") != 0)
            continue;
        // Only the end is trimmed, of spaces and the \r of a Windows line ending. A # in the value
        // is kept, so such a line cannot carry a comment.
        std::string value = text.substr(at + s->line.size() + 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
            value.pop_back();
        if (!m_events.empty()) {
            *error = "settings come before the first event";
        } else if (Setting(s->line)) {
            *error = s->line + " is given twice";
        } else {
            // The returned bool is not needed, since Parse goes by the error text.
            AddSetting(*s, value, line, error);
        }
        return true;
    }
    return false;
}

bool Script::ParseSetting(const std::vector<std::string>& t, int line, std::string* error) {
    for (const RunSetting* s : LineSettings()) {
        const SettingValue& value = s->onLine();
        const std::vector<std::string> words = Words(s->line);
        // The size test keeps std::equal from reading past the tokens of a short line. The first
        // setting whose words begin the line decides; later ones are not tried.
        if (value.shape == SettingValue::Shape::Rest || t.size() < words.size() ||
            !std::equal(words.begin(), words.end(), t.begin()))
            continue;
        // A number or true or false stands bare; a text may be quoted.
        const bool bare = value.shape == SettingValue::Shape::Word;
        // Exactly one token must follow the name: "ads manual true" has two name words and three
        // tokens, so "true" is the value. A quoted empty text counts as no value.
        if (t.size() != words.size() + 1 || (!bare && Word(t.back()).empty())) {
            *error = s->line + " needs " + (bare ? s->expects : "one value");
            return false;
        }
        if (!AddSetting(*s, bare ? t.back() : Word(t.back()), line, error)) return false;
        return true;
    }
    *error = UnknownSetting(t[0]);
    return false;
}

bool Script::AddSetting(const RunSetting& setting, const std::string& value, int line, std::string* error) {
    // The value is read now, so that a bad one is told with its line whatever the run.
    Options scratch;
    std::string what;
    // The scratch options are dropped afterwards; only the value's text is kept, and ApplySettings
    // reads it again into the real options.
    if (!setting.onLine().read(value, scratch, &what)) {
        *error = LineRefusal(setting, what);
        return false;
    }
    if (Setting(setting.line)) {
        *error = setting.line + " is given twice";
        return false;
    }
    // The setting is kept by address, so its table entry must outlive the script.
    m_settings.push_back({&setting, value, line});
    return true;
}

// The pointer leads into the script's own list, so it is good only while the script lives and
// gains no more settings.
const ScriptSetting* Script::Setting(std::string_view line) const {
    for (const ScriptSetting& s : m_settings) {
        if (s.setting->line == line) return &s;
    }
    return nullptr;
}

// Needs a non-null error, unlike Parse and Load. When it returns false, settings from earlier
// lines have already been written to the options.
bool Script::ApplySettings(Options& options, std::string* error) const {
    for (const ScriptSetting& s : m_settings) {
        const RunSetting& setting = *s.setting;
        const std::string at = m_label + ":" + std::to_string(s.line) + ": ";
        if (!setting.flag.empty() && options.Given(setting.flag)) {
            *error = at + "the script sets what --" + setting.flag + " sets; give one or the other";
            return false;
        }
        std::string what;
        if (!setting.onLine().read(s.value, options, &what)) {
            *error = at + LineRefusal(setting, what);
            return false;
        }
        options.scriptLines[setting.name()] = s.line;
    }
    // A second pass, so that each follow-up step sees the values of all lines, whatever their
    // order in the script.
    for (const ScriptSetting& s : m_settings) {
        if (s.setting->follows) s.setting->follows(options);
    }
    return true;
}

// The path serves as the label, so a bad line is reported as path and line number; a failed read
// has no line and begins with "script: " instead.
std::optional<Script> Script::Load(const std::string& path, std::string* error) {
    std::string text, readError;
    if (!engine::ReadFileBounded(path, kMaxBytes, &text, &readError)) {
        if (error) *error = "script: " + readError;
        return std::nullopt;
    }
    return Parse(text, path, error);
}

std::optional<int64_t> Script::quitFrame() const {
    for (const ScriptEvent& e : m_events) {
        // Frames never fall from one event to the next, so the first quit found is also the
        // earliest.
        if (e.kind == ScriptEvent::Kind::Quit) return e.frame;
    }
    return std::nullopt;
}

std::vector<const ScriptEvent*> Script::EventsOf(int64_t frame) {
    std::vector<const ScriptEvent*> out;
    // Each event is handed out once, so frames must be asked for in rising order. Events of frames
    // that were passed over come along: with events at 3, 3 and 5, asking for 4 gives both of
    // frame 3, and asking for 5 then gives the last. The pointers lead into the script's own
    // events and need it to stay alive.
    while (m_next < m_events.size() && m_events[m_next].frame <= frame)
        out.push_back(&m_events[m_next++]);
    return out;
}

}  // namespace peckish::app
