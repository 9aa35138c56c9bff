#pragma once
// Renders a world for a number of frames in a window of its own (hidden, or on SDL's offscreen
// driver when there is no display) and writes the last frame as a PNG, and any other frames asked
// for: the program's --frames N --screenshot FILE.png, and render tests.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class World;

struct ScreenshotOptions {
    int width = 540;  // window size in points
    int height = 960;
    double frameTime = 1.0 / 60.0;  // fixed, so a run repeats exactly
    bool visible = false;           // show the window while rendering
    // Called before each frame's input is applied (a script can queue pointer events here).
    std::function<void(int frame)> beforeFrame;
    // More frames to write, each to a file of its own: (frame counted from 1, PNG path).
    std::vector<std::pair<int, std::string>> shots;
    // Only the frames that are written are drawn; the others are ticked without a device, as a
    // headless run ticks them (effects, trails and layout advance all the same), so a long run costs
    // little more than a headless one. A visible window is drawn every frame regardless.
    bool drawWrittenOnly = false;
};

// Each frame: window events are polled, the world ticked (which applies the queued input) and the
// frame presented. The world's renderer draws into the window for the run and gets its previous
// device (or none) back afterwards; a world that quits stops the run early, with its last frame
// written (with drawWrittenOnly: the last frame drawn). False with a message when the window cannot
// open, frames is below 1, or a file cannot be written.
bool RenderScreenshot(World& world, int frames, const std::string& pngPath, std::string* error,
                      const ScreenshotOptions& options = {});

}  // namespace engine
