#pragma once
// The program's frame loop. On the desktop Run calls `frame` until it returns false, then `done`,
// and returns true; the window's Present holds the frame rate. In the browser a program may not
// block: Run hands both functions to the browser's animation frames and returns false at once
// (main then returns and the page keeps running the frames; what the functions use must outlive
// it); when `frame` returns false the frames stop and `done` runs.

#include <functional>

namespace engine {

class MainLoop {
public:
    // True when the loop has ended by the time Run returns.
    static bool Run(std::function<bool()> frame, std::function<void()> done);
};

}  // namespace engine
