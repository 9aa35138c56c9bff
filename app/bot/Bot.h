#pragma once
// A player that plays the game through the same input layer a person uses: it presses, drags and
// releases at pixel positions to launch the bird and taps to peck. It chooses from what it sees of
// the level: the wall behind the bird, seen by casting the same ray the beak uses at the heights
// ahead, the bird's height and speed, and the height of the end ring.
//
// Each launch aims the top of the flight at the highest wooden block within reach (the end point
// when it is within reach); in flight it pecks when the beak would meet that block near the top of
// the rise, and pecks any wood at once when the bird is falling. At the top it taps the waiting chest
// after half a second. Its choices vary with its seed, so a failed attempt can be tried again
// differently.
//
// Shopping (buySkins), it also spends its coins: whenever the bird hangs at a level's start and the
// balance pays for a skin not owned yet, it opens the skin shop with the HUD's store button, swipes to
// a page that has a locked skin, taps the coin-buy button, waits for the lottery and goes back.
//
// The bot queues its events before each frame (BeforeFrame), exactly where a headless script's
// events go; it never calls the game's operations.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include <functional>

#include "engine/io/Random.h"
#include "engine/platform/AdOverlay.h"

namespace peckish::bot {

// What the wall shows at one height, bottom to top.
struct WallBand {
    float bottom = 0;
    float top = 0;
    int layer = -1;  // -1: nothing there
};

// The rise of a bird thrown up at `speed` (units per second) under the game's gravity and the bird's
// drag, stepped as the physics steps it.
float RiseOf(float speed);
// The launch speed whose rise is `height` (the inverse of RiseOf).
float SpeedForRise(float height);

class Bot {
public:
    explicit Bot(uint64_t seed = 0);

    // Looks at the game and queues the pointer events of the coming frame.
    void BeforeFrame();

    // Restarts from the fail screen by tapping its restart button (off for the level checker, which
    // rebuilds the level itself).
    bool restartOnFail = true;
    // What a full-screen ad shows; the bot waits for its countdown and taps its close button.
    std::function<engine::platform::AdOverlay()> overlay;
    // Buys skins whenever its coins pay for one (see above).
    bool buySkins = false;

    int launches() const { return m_launches; }
    int pecks() const { return m_pecks; }

    // The wall seen from the bird's plane at x, from `from` up to `to`, as bands of one layer.
    static std::vector<WallBand> LookAtWall(const glm::vec3& bird, float from, float to, float step = 0.1f);

    // The height of the first solid piece above the bird in its flight plane, within `distance`;
    // very high when there is none.
    static float CeilingAbove(const glm::vec3& bird, float distance);

private:
    enum class Gesture { None, Drag, Tap, Swipe };

    void PlanLaunch(const glm::vec3& bird);
    void Fly(const glm::vec3& bird, const glm::vec3& velocity);
    void StepGesture();
    void Tap(glm::vec2 at);
    // Taps the middle of the widget at `path` in the showing screen `screen`; false when it is not
    // there to tap.
    bool TapWidget(const char* screen, const char* path);
    bool TapFailRestart();
    // One frame of shopping; false when the bot is not shopping (the frame is the player's).
    bool GoShopping();

    engine::Random::Stream m_random;
    Gesture m_gesture = Gesture::None;
    int m_gestureFrame = 0;
    int m_holdFrames = 0;
    glm::vec2 m_pressAt{0.0f};
    float m_dragPixels = 0;
    int m_settleFrames = 0;  // frames to wait before the next decision
    int m_launches = 0;
    int m_pecks = 0;
    int m_lastState = 0;
    bool m_inShop = false;
    int m_shopWait = 0;  // frames before the next step in the shop
    float m_swipeX = 0;  // a swipe's length across the page view, in pixels
    int m_purchases = 0;
};

}  // namespace peckish::bot
