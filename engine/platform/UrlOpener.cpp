/*
 * Checks that an address is a web address and passes it, as a single argument, to the opener
 * program. Open refuses and logs whatever IsWebAddress rejects, before any process is started.
 * What starts the program is the launcher set by SetLauncher, or Spawn while that is empty.
 */
#include "engine/platform/UrlOpener.h"

#include <cstdio>

#include "engine/io/Log.h"

namespace engine::platform {

namespace {

UrlOpener::Launcher& CustomLauncher() {
    static UrlOpener::Launcher launcher;
    return launcher;
}

// Only `text` is folded to lower case, so `prefix` must already be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The address as it may go into a log line: control characters shown as \xNN.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // character; unsigned, it is 195 and is kept as it is.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool UrlOpener::IsWebAddress(std::string_view url) {
    size_t rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return false;  // no host
    for (char c : url) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Error("URL opener: refused \"" + Printable(url) +
                   "\": only http and https addresses are opened");
        return false;
    }
    std::vector<std::string> argv{kProgram, std::string(url)};
    std::string error;
    bool started = CustomLauncher() ? CustomLauncher()(argv, &error) : Spawn(argv, &error);
    if (!started) Log::Error("URL opener: " + error);
    return started;
}

void UrlOpener::SetLauncher(Launcher launcher) {
    CustomLauncher() = std::move(launcher);
}

}  // namespace engine::platform
