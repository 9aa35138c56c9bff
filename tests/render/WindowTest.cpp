// The desktop window on SDL's offscreen driver: events become engine input (the primary pointer
// in drawable pixels from the bottom-left, keys, text), window changes are reported, and the
// screen size follows the drawable.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Screen.h"
#include "engine/render/Window.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Input;
using engine::KeyCode;

// Feeds synthetic SDL events to a hidden window and checks what comes out as engine input, window
// reports and screen size. Each test pushes events into SDL's queue, then calls Frame, which has
// the window drain the queue before the input frame begins, and asserts straight afterwards. The
// drawable size is captured once at opening and serves to flip y in the expected pointer
// positions. Input is static state shared by the whole process, so it is reset both before and
// after each test.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        Input::Reset();
        engine::WindowOptions options;
        options.visible = false;
        options.vsync = false;
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // window that failed to open.
        ASSERT_TRUE(window.Open(options, &error)) << error;
        size = window.drawableSize();
    }
    void TearDown() override { Input::Reset(); }
    // SDL copies the event into its queue, so callers may pass a local. SDL_PushEvent returns 1
    // when the event was queued, 0 when a filter dropped it and a negative value on error, hence
    // the comparison with exactly 1.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window.id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window.id();
        e.window.event = what;
        Push(e);
    }
    // Poll must come before BeginFrame: the events it hands to Input then belong to the frame
    // being opened, and a press shows in GetMouseButtonDown after a single call.
    engine::WindowEvents Frame() {
        engine::WindowEvents events = window.Poll();
        Input::BeginFrame();
        return events;
    }
    engine::Window window;
    glm::ivec2 size{0, 0};
};

TEST_F(WindowTest, OpensPortraitAndSetsTheScreenSize) {
    EXPECT_TRUE(window.isOpen());
    EXPECT_EQ(size, glm::ivec2(540, 960));
    EXPECT_EQ(engine::Screen::width(), 540);
    EXPECT_EQ(engine::Screen::height(), 960);
    EXPECT_FALSE(window.videoDriver().empty());
}

TEST_F(WindowTest, TheMouseIsThePrimaryPointerWithTheOriginAtTheBottomLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // SDL counts y from the top. With a drawable 960 high, 200 from the top becomes 760 from the
    // bottom.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100, size.y - 200));
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = window.id();
    move.motion.x = 100;
    move.motion.y = 300;  // a drag downwards lowers y
    // Only the motion is queued here; the press from the previous frame has to carry over, which
    // the GetMouseButton check below confirms.
    Push(move);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition().y, size.y - 300);
    Mouse(SDL_MOUSEBUTTONUP, 100, 300);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // A right click is not the finger.
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.windowID = window.id();
    right.button.button = SDL_BUTTON_RIGHT;
    Push(right);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(WindowTest, TheFirstFingerIsThePointerAndOthersAreIgnored) {
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    };
    // Both fingers go down within one poll, so the order in the queue decides that finger 7
    // becomes the pointer.
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // SDL gives finger positions as fractions of the window, again from the top: 0.25 down a
    // height of 960 is 720 from the bottom.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(0.5f * size.x, 0.75f * size.y));
    // Lifting the finger that was ignored must not release the pointer that finger 7 still holds.
    finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The release carries its own position, and the pointer moves there: 0.5 of 960 gives y 480,
    // no longer 720.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(0.5f * size.x, 0.5f * size.y));
}

TEST_F(WindowTest, EscapeLettersAndTypedTextReachTheInput) {
    auto key = [&](Uint32 type, SDL_Keycode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window.id();
        e.key.keysym.sym = code;
        e.key.repeat = repeat ? 1 : 0;
        Push(e);
    };
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_q);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Q));
    key(SDL_KEYDOWN, SDLK_ESCAPE, true);  // held down: no second press
    key(SDL_KEYUP, SDLK_ESCAPE);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = window.id();
    // The two escaped bytes form one UTF-8 character, so the text has to arrive byte for byte and
    // not be split or narrowed.
    std::strcpy(text.text.text, "pe\xc3\xa9");
    Push(text);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    // No release was ever pushed for Q, so it still counts as held one frame after its press.
    EXPECT_TRUE(Input::GetKey(KeyCode::Q));
    EXPECT_EQ(Input::inputString(), "pe\xc3\xa9");
}

TEST_F(WindowTest, ReportsQuitFocusAndMinimise) {
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    engine::WindowEvents e = Frame();
    EXPECT_TRUE(e.focusLost);
    EXPECT_TRUE(e.minimized);
    EXPECT_FALSE(window.hasFocus());
    EXPECT_TRUE(window.minimized());
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    e = Frame();
    EXPECT_TRUE(e.restored);
    EXPECT_TRUE(e.focusGained);
    EXPECT_FALSE(e.quit);
    EXPECT_TRUE(window.hasFocus());
    // Closing the window and SDL_QUIT are polled in separate frames, so each has to raise quit by
    // itself.
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(Frame().quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_TRUE(Frame().quit);
}

TEST_F(WindowTest, LosingFocusMidDragLiftsThePointer) {
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 60);
    Frame();
    ASSERT_TRUE(Input::GetMouseButton(0));
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The forced release happens at the last known pointer position: 60 from the top of 960 is 900
    // from the bottom.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(50, size.y - 60));
    // The release that arrives later is not a second one.
    Mouse(SDL_MOUSEBUTTONUP, 50, 60);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(WindowTest, AScreenshotBeforeAnyFrameIsAnError) {
    peckish::test::TempDir dir;
    std::string error;
    EXPECT_FALSE(window.SaveScreenshot(dir.file("never.png"), &error));
    EXPECT_NE(error.find("no frame"), std::string::npos);
    // Reading a frame from a closed window must fail by its return value, with no window left to
    // read from.
    window.Close();
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(window.ReadFrame());
}

}  // namespace
