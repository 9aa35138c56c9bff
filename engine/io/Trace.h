#pragma once
// The run's trace: one JSON line per named event, with the frame number, in the order things happen.
// Input events, bus messages, ball states, screens, sounds, analytics and ad events feed it.
// The same flags and script give the same trace, byte for byte.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class Trace {
public:
    // Starts writing to a file (truncated); false with an error when it cannot be opened.
    static bool Open(const std::string& path, std::string* error);
    // False when the file did not take every line (a full disk): that was logged once, as it
    // happened, and the trace is cut there.
    static bool Close();
    static bool enabled();
    // {"frame":N,"event":"<event>", ...fields in the order given}
    static void Write(std::string_view event,
                      const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());
    // Lines written so far, kept in memory too when capture is on (tests).
    static void SetCapture(bool capture);
    static const std::string& captured();
};

}  // namespace engine
