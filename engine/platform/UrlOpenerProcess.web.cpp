#include <emscripten.h>

#include "engine/platform/UrlOpener.h"

// In the browser no program can be started: the opener's address opens in a new tab instead.

namespace engine::platform {

namespace {

// noopener: the new page gets no handle on the game's page.
EM_JS(void, peckish_open_tab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

}  // namespace

bool UrlOpener::Spawn(const std::vector<std::string>& argv, std::string* error) {
    if (argv.size() == 2 && argv[0] == kProgram) {
        // Browsers return no window for a noopener tab, and may block one not opened by a tap.
        peckish_open_tab(argv[1].c_str());
        return true;
    }
    if (error) *error = "the browser starts no programs (" + (argv.empty() ? std::string() : argv[0]) + ")";
    return false;
}

bool UrlOpener::SpawnAndWait(const std::vector<std::string>& argv, int*, std::string* error) {
    if (error) *error = "the browser starts no programs (" + (argv.empty() ? std::string() : argv[0]) + ")";
    return false;
}

}  // namespace engine::platform
