/*
 * Turns the command line into a checked Options value, and holds the text parsers for frame times,
 * probe lists, languages and level ranges. ParseOptions works from the table that RunSettings
 * returns: each entry adds its own flag, reads its own text and carries its own rules. The order
 * matters: flags are parsed, replay conflicts refused, texts read, dependent values filled in, and
 * rules between settings checked last. The parsers return false on bad text and leave the caller's
 * outputs untouched.
 */
#include "app/runner/Options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/runner/RunSettings.h"
#include "app/runner/Script.h"

namespace peckish::app {

// Takes a plain number or a fraction, so "1/50" gives 0.02 seconds. The result must be above 0 and
// at most 1.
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
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    if (!(value > 0) || value > 1) return false;
    *seconds = value;
    return true;
}

// The binary search needs probeFrames in ascending order, which is how ParseProbe leaves its list.
bool Options::Probes(int64_t frame) const {
    return probeAll || std::binary_search(probeFrames.begin(), probeFrames.end(), frame);
}

// Reads "all" or a comma-separated list of frame numbers from 1 up; "5,2,5" becomes 2, 5.
bool ParseProbe(const std::string& text, bool* all, std::vector<int64_t>* frames) {
    if (text == "all") {
        *all = true;
        frames->clear();
        return true;
    }
    std::vector<int64_t> out;
    size_t start = 0;
    // The bound includes text.size() so that an empty text or a trailing comma yields an empty
    // item, which is refused: "3," fails on its second pass.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // At most 15 digits always fit in 64 bits, so stoll below cannot throw.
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
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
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
    // Reached only for a value outside the enumerators.
    return "English";
}

// Reads "3-7" as 3 to 7 and "5" as 5 to 5; "7-3" is refused.
bool ParseLevelRange(const std::string& text, int* first, int* last) {
    auto number = [](const std::string& s, int* out) {
        // Six digits fit in an int, so atoi cannot overflow.
        if (s.empty() || s.size() > 6) return false;
        for (char c : s) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        }
        *out = std::atoi(s.c_str());
        return *out >= 1;
    };
    // Splits at the first dash; in "1-2-3" the second part is "2-3", which fails the digit check.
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

// Prefix for a message about a setting: script name and line number when the script gave it,
// otherwise the flag.
std::string Options::Source(const std::string& name) const {
    auto line = scriptLines.find(name);
    if (line != scriptLines.end()) return script + ":" + std::to_string(line->second) + ": ";
    return "--" + name + ": ";
}

ParseResult ParseOptions(int argc, char** argv) {
    ParseResult result;
    Options o;
    CLI::App cli{"Peckish: fling the bird up the tower, peck into the wood, climb to the chest."};
    cli.set_help_flag("-h,--help", "Print this help and exit");
    const std::vector<RunSetting>& settings = RunSettings();
    // The texts of the flags whose setting reads its text itself, by the setting's place.
    std::vector<std::string> texts(settings.size());
    // The vector keeps its size from here on, so the references handed to addFlag stay valid
    // through the parse.
    for (size_t i = 0; i < settings.size(); ++i) {
        if (!settings[i].flag.empty()) settings[i].value.addFlag(cli, settings[i], o, texts[i]);
    }
    // Help and version requests derive from ParseError in CLI11, so they must be caught before it
    // to exit with 0 instead of 2.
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
    // Records flags by their first long name, the name Given is asked for below.
    for (const CLI::Option* option : cli.get_options()) {
        if (option->count() > 0 && !option->get_lnames().empty())
            o.given.insert(option->get_lnames().front());
    }
    if (!o.replay.empty()) {
        // A replay runs what the record says; a flag that would change the run is refused.
        for (const RunSetting& s : settings) {
            if (s.fromRecord && o.Given(s.flag))
                return bad("--" + s.flag +
                           " cannot be given with --replay: the record holds the run's settings");
        }
    }
    for (size_t i = 0; i < settings.size(); ++i) {
        std::string what;
        if (settings[i].value.readsFlagText && !texts[i].empty() &&
            !settings[i].value.read(texts[i], o, &what))
            return bad(FlagRefusal(settings[i], texts[i], what));
    }
    // Runs once all flag texts are read, and before the rules, which therefore see the values set
    // here.
    for (const RunSetting& s : settings) {
        if (s.follows) s.follows(o);
    }
    // A setting is in use when its flag's text is given, or the options hold a value of it.
    auto inUse = [&](const std::string& name) {
        // The index is a pointer difference, so the name must be a known setting and FindSetting
        // must return an element of this same table.
        const RunSetting* s = FindSetting(name);
        const size_t i = static_cast<size_t>(s - settings.data());
        return s->value.readsFlagText ? !texts[i].empty() : s->value.held(o);
    };
    for (const RunSetting& s : settings) {
        if (s.flag.empty() || !inUse(s.flag)) continue;
        for (const SettingRule& rule : s.rules) {
            // A Needs rule fails when the other setting is not in use; the other kind fails when
            // it is.
            const bool needs = rule.kind == SettingRule::Kind::Needs;
            for (const std::string& other : rule.settings) {
                if (inUse(other) != needs) return bad(rule.message);
            }
        }
    }
    result.options = o;
    return result;
}

}  // namespace peckish::app
