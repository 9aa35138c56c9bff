#pragma once
// The game's input: the primary pointer (mouse or first finger), the back key and letter keys, and
// typed text. The window or a headless script queues events; they are applied together at the start
// of the next frame, so a press and a release queued for one frame are both seen in it.
// Pointer positions are pixels with the origin at the bottom-left, y up.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class KeyCode {
    None,
    Escape,  // the back key
    Return,
    Backspace,
    Space,
    Tab,
    Left,
    Right,
    Up,
    Down,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Count
};

// "Escape", "Return", "A".."Z", "0".."9"; KeyCode::None for an unknown name.
KeyCode KeyFromName(std::string_view name);
const char* KeyName(KeyCode key);

struct InputEvent {
    enum class Type { Press, Move, Release, KeyDown, KeyUp, Text };
    Type type = Type::Move;
    glm::vec2 position{0.0f};  // Press, Move, Release
    KeyCode key = KeyCode::None;
    std::string text;  // Text
};

class Input {
public:
    static bool GetMouseButtonDown(int button) { return button == 0 && s_pressed; }
    // True while the pointer is down, and in the frame of a press even if it was released in it.
    static bool GetMouseButton(int button) { return button == 0 && (s_held || s_pressed); }
    static bool GetMouseButtonUp(int button) { return button == 0 && s_released; }
    static glm::vec2 mousePosition() { return s_position; }
    static bool GetKeyDown(KeyCode key) { return Bit(s_keysDown, key); }
    static bool GetKey(KeyCode key) { return Bit(s_keysHeld, key) || Bit(s_keysDown, key); }
    static bool GetKeyUp(KeyCode key) { return Bit(s_keysUp, key); }
    // Text typed this frame.
    static const std::string& inputString() { return s_text; }

    // Producer side.
    static void Queue(InputEvent event);
    // Applies the queued events (engine, once at the start of each frame).
    static void BeginFrame();
    // Called for each event as it is applied (the trace records them).
    static void SetObserver(std::function<void(const InputEvent&)> observer);
    // Sees each pointer event before the game does; returning true consumes it (an ad overlay
    // that takes the pointer). The game then sees a release if the pointer was down.
    static void SetPointerCaptor(std::function<bool(const InputEvent&)> captor);
    // Sees each queued event as the frame takes it, before an overlay can capture it: what a
    // recording of the run writes down.
    static void SetQueueObserver(std::function<void(const InputEvent&)> observer);
    static void Reset();

private:
    static bool Bit(const std::vector<bool>& bits, KeyCode key) { return bits[static_cast<size_t>(key)]; }
    static void Apply(const InputEvent& event);

    static inline bool s_pressed = false;
    static inline bool s_held = false;
    static inline bool s_released = false;
    static inline glm::vec2 s_position{0.0f};
    static inline std::vector<bool> s_keysDown = std::vector<bool>(static_cast<size_t>(KeyCode::Count));
    static inline std::vector<bool> s_keysHeld = std::vector<bool>(static_cast<size_t>(KeyCode::Count));
    static inline std::vector<bool> s_keysUp = std::vector<bool>(static_cast<size_t>(KeyCode::Count));
    static inline std::string s_text;
};

}  // namespace engine
