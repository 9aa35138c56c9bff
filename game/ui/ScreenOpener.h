#pragma once
// Opens a screen by name after start-up, as the game reaches it (the program's --screen NAME, for
// screenshots and scenario runs): the fail screen over the HUD, any other screen but the HUD in the
// HUD's place, as the HUD's buttons leave it.
//
// In a scene where no game controller has started the screens (a level preview), it first does
// what the screens need of start-up: the text tables, the player data, the sound switch, the message
// bus and the UI manager, with a "/UIRoot" like the main scene's (three canvases scaled for the
// phone, the UI camera) when the scene has none, a ticker of the scheduler, and the HUD shown.

#include <string>

namespace engine {
class World;
}

namespace peckish {

class ScreenOpener {
public:
    // Whether the factory knows a screen of this name.
    static bool IsKnown(const std::string& name);
    // False, with the reason, when the screen is unknown or there is no world.
    static bool Open(engine::World& world, const std::string& name, std::string* error);

private:
    static void StartScreens(engine::World& world);
    static void MakeUIRoot(engine::World& world);
};

}  // namespace peckish
