/*
 * Collects input events until BeginFrame turns them into the state the getters read for that
 * frame. Each event passes the queue observer, then for pointer events the captor, then Apply and
 * last the observer; a captured event goes no further than the captor. Pressed, released and text
 * state lasts one frame, while held state and position carry over. There is no locking, so callers
 * on several threads must synchronise themselves.
 */
#include "engine/io/Input.h"

#include <array>
#include <cstring>

namespace engine {

namespace {

// Function-local statics are built on first use, so events can be queued and hooks set even during
// static initialisation of other files.
std::vector<InputEvent>& Queued() {
    static std::vector<InputEvent> queue;
    return queue;
}

std::function<void(const InputEvent&)>& Observer() {
    static std::function<void(const InputEvent&)> observer;
    return observer;
}

std::function<void(const InputEvent&)>& QueueObserver() {
    static std::function<void(const InputEvent&)> observer;
    return observer;
}

std::function<bool(const InputEvent&)>& Captor() {
    static std::function<bool(const InputEvent&)> captor;
    return captor;
}

// Entries must follow KeyCode's order, since an index is cast straight to the enum; the assert
// below compares only the counts.
const char* const kNames[] = {
    "None", "Escape", "Return", "Backspace", "Space", "Tab", "Left", "Right", "Up", "Down", "A", "B",
    "C",    "D",      "E",      "F",         "G",     "H",   "I",    "J",     "K",  "L",    "M", "N",
    "O",    "P",      "Q",      "R",         "S",     "T",   "U",    "V",     "W",  "X",    "Y", "Z",
    "0",    "1",      "2",      "3",         "4",     "5",   "6",    "7",     "8",  "9"};
static_assert(std::size(kNames) == static_cast<size_t>(KeyCode::Count));

}  // namespace

KeyCode KeyFromName(std::string_view name) {
    // Starts past "None", which reaches the same result through the final return.
    for (size_t i = 1; i < std::size(kNames); ++i) {
        if (name == kNames[i]) return static_cast<KeyCode>(i);
    }
    // Lower-case letters work too: 'c' is A plus 2, which is C, as long as A to Z stay consecutive
    // in KeyCode.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
    return KeyCode::None;
}

const char* KeyName(KeyCode key) {
    size_t i = static_cast<size_t>(key);
    // Values outside the table, KeyCode::Count among them, read as "None".
    return i < std::size(kNames) ? kNames[i] : "None";
}

void Input::Queue(InputEvent event) {
    Queued().push_back(std::move(event));
}

void Input::SetObserver(std::function<void(const InputEvent&)> observer) {
    Observer() = std::move(observer);
}

void Input::SetQueueObserver(std::function<void(const InputEvent&)> observer) {
    QueueObserver() = std::move(observer);
}

void Input::SetPointerCaptor(std::function<bool(const InputEvent&)> captor) {
    Captor() = std::move(captor);
}

void Input::Apply(const InputEvent& event) {
    switch (event.type) {
        case InputEvent::Type::Press:
            // Both flags are set, so a release later in the same frame clears s_held but
            // GetMouseButton still reports the press.
            s_pressed = true;
            s_held = true;
            s_position = event.position;
            break;
        case InputEvent::Type::Move:
            s_position = event.position;
            break;
        case InputEvent::Type::Release:
            // A release with no pointer down raises no flag, for example the real one that arrives
            // in a later frame than a lift made for an overlay.
            if (s_held || s_pressed) s_released = true;
            s_held = false;
            s_position = event.position;
            break;
        case InputEvent::Type::KeyDown:
            s_keysDown[static_cast<size_t>(event.key)] = true;
            s_keysHeld[static_cast<size_t>(event.key)] = true;
            break;
        case InputEvent::Type::KeyUp:
            s_keysUp[static_cast<size_t>(event.key)] = true;
            s_keysHeld[static_cast<size_t>(event.key)] = false;
            break;
        case InputEvent::Type::Text:
            s_text += event.text;
            break;
    }
}

void Input::BeginFrame() {
    s_pressed = false;
    s_released = false;
    std::fill(s_keysDown.begin(), s_keysDown.end(), false);
    std::fill(s_keysUp.begin(), s_keysUp.end(), false);
    s_text.clear();
    std::vector<InputEvent> events;
    // Taking the whole batch first means that events queued by a hook during the loop wait for the
    // next frame and do not disturb the iteration.
    events.swap(Queued());
    for (const InputEvent& e : events) {
        if (QueueObserver()) QueueObserver()(e);
        bool pointer = e.type == InputEvent::Type::Press || e.type == InputEvent::Type::Move ||
                       e.type == InputEvent::Type::Release;
        if (pointer && Captor() && Captor()(e)) {
            // The overlay took it; a finger that was down on the game is lifted for the game.
            if (s_held) {
                // The lift uses the last position the game saw, not the overlay's. Applying it
                // clears s_held, so further captured events add no second lift, and the queue
                // observer does not see it.
                InputEvent lift{InputEvent::Type::Release, s_position, KeyCode::None, {}};
                Apply(lift);
                if (Observer()) Observer()(lift);
            }
            continue;
        }
        Apply(e);
        if (Observer()) Observer()(e);
    }
}

// Observers and the captor stay installed, and held keys are dropped without a key-up.
void Input::Reset() {
    Queued().clear();
    s_pressed = s_held = s_released = false;
    s_position = glm::vec2(0.0f);
    std::fill(s_keysDown.begin(), s_keysDown.end(), false);
    std::fill(s_keysHeld.begin(), s_keysHeld.end(), false);
    std::fill(s_keysUp.begin(), s_keysUp.end(), false);
    s_text.clear();
}

}  // namespace engine
