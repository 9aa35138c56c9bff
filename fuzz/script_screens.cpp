// The game's screens register themselves from its UI code, which the script reader's fuzz target
// does not build; the settings table checks a screen's name against the game's five screens here.

#include <string>

#include "game/ui/ScreenOpener.h"

namespace peckish {

bool ScreenOpener::IsKnown(const std::string& name) {
    for (const char* screen : {"MainUI", "FailUI", "SettingUI", "SkinUI", "StoreUI"}) {
        if (name == screen) return true;
    }
    return false;
}

}  // namespace peckish
