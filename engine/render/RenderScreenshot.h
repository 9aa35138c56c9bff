#pragma once
// Renders a world for a number of frames in a window of its own (hidden, or on SDL's offscreen
// driver when there is no display) and writes the last frame as a PNG, and any other frames asked
// for: the program's --frames N --screenshot FILE.png, and render tests. RenderScreenshot runs the
// frames itself; a caller with a frame step of its own drives a ScreenshotRun one frame at a time.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class RenderDevice;
class Window;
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
    // Frames drawn as well, though not written: frames the run is known to end on, before the
    // frames asked for are all run (the last one drawn is written).
    std::vector<int> drawnToo;
};

// The window, the clock and the frame count of one screenshot run:
//
//     ScreenshotRun run;
//     if (!run.Open(world, frames, png, options, &error)) ...;
//     while (run.Running()) { run.BeginFrame(); world.Tick(run.frameTime(), run.clock()); run.EndFrame(); }
//     if (!run.Finish(&error)) ...;
class ScreenshotRun {
public:
    ScreenshotRun();
    ~ScreenshotRun();
    ScreenshotRun(const ScreenshotRun&) = delete;
    ScreenshotRun& operator=(const ScreenshotRun&) = delete;

    // Opens the window and has the world's renderer draw into it for the run; false with a message
    // when frames is below 1, there is no file name, or the window cannot open.
    bool Open(World& world, int frames, const std::string& pngPath, const ScreenshotOptions& options,
              std::string* error);
    // Whether a frame is still to run: fewer than the frames asked for have run, the world has not
    // quit and every shot so far was written.
    bool Running() const;
    // Before the world's frame: the renderer is given the window's device when the frame is drawn,
    // the window's events are polled (a screenshot run acts on none) and the clock moves on by the
    // frame time.
    void BeginFrame();
    // After the world's frame: a visible window shows it (a hidden one shows nobody anything), and a
    // frame asked for is written.
    void EndFrame();
    double frameTime() const { return m_options.frameTime; }
    double clock() const { return m_clock; }  // the clock of the frame begun, in seconds
    // Writes the last frame drawn, gives the world's renderer its previous device (or none) back and
    // closes the window; false with a message when a file could not be written.
    bool Finish(std::string* error);

private:
    // Gives the renderer its device back and closes the window (a run left unfinished writes nothing).
    void Close();

    std::unique_ptr<Window> m_window;
    World* m_world = nullptr;
    std::shared_ptr<RenderDevice> m_previous;
    std::shared_ptr<RenderDevice> m_device;  // the window's
    ScreenshotOptions m_options;
    std::string m_path;
    int m_frames = 0;
    int m_begun = 0;
    double m_clock = 0;
    bool m_drawn = false;                 // the frame begun is drawn
    const std::string* m_shot = nullptr;  // where the frame begun is written, if it is
    std::string m_error;                  // why a shot could not be written
};

// Each frame: window events are polled, the world ticked (which applies the queued input) and the
// frame presented. A world that quits stops the run early, with its last frame written (with
// drawWrittenOnly: the last frame drawn). False with a message when the window cannot open, frames
// is below 1, or a file cannot be written.
bool RenderScreenshot(World& world, int frames, const std::string& pngPath, std::string* error,
                      const ScreenshotOptions& options = {});

}  // namespace engine
