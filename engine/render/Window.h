#pragma once
// The desktop window (SDL2) with its OpenGL 3.3 core context: a phone-shaped, resizable, high-DPI
// aware window with vsync. Poll() turns the mouse and touch (the primary pointer, in drawable pixels
// with the origin at the bottom-left), the keys and typed text into engine::Input events, keeps
// engine::Screen at the drawable size, and reports quit, focus and minimise changes, which the
// program turns into application pause and resume. With no display (no X server) the window opens
// on SDL's offscreen driver and renders all the same, so screenshots work anywhere.
//
//     engine::Window window;
//     if (!window.Open({}, &error)) ...;
//     window.Attach(world);  // the world's renderer draws into this window
//     while (...) { auto events = window.Poll(); world.Tick(...); window.Present(); }  // Tick applies input

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/Image.h"

namespace engine {

class GlRenderDevice;
class RenderDevice;
class World;

struct WindowOptions {
    std::string title = "Peckish";
    int width = 540;  // in screen points; the drawable may have more pixels on a high-DPI screen
    int height = 960;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    bool visible = true;            // false: never shown (renders all the same)
    bool offscreen = false;         // use SDL's offscreen driver even when a display exists
    bool offscreenFallback = true;  // with no display, render offscreen instead of failing
    bool capFrameRate = true;       // Present() waits to hold Time::targetFrameRate()
};

// What Poll() saw since the previous call.
struct WindowEvents {
    bool quit = false;  // the window was closed
    bool focusLost = false;
    bool focusGained = false;
    bool minimized = false;
    bool restored = false;
    bool resized = false;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with a message when no window or GL 3.3 context can be made (also offscreen).
    bool Open(const WindowOptions& options = {}, std::string* error = nullptr);
    // Whether there is a display to show a window on: one is named (DISPLAY, WAYLAND_DISPLAY), or
    // the video driver is chosen outright (SDL_VIDEODRIVER, such as "offscreen").
    static bool DisplayAvailable();
    void Close();
    bool isOpen() const;

    WindowEvents Poll();
    // Shows the last rendered frame and, when asked to, waits to hold the target frame rate.
    void Present();
    // Writes the last rendered frame as a PNG file.
    bool SaveScreenshot(const std::string& pngPath, std::string* error = nullptr) const;
    std::optional<Image> ReadFrame() const;

    // Makes the world's renderer draw into this window (until it closes).
    void Attach(World& world);
    std::shared_ptr<RenderDevice> device() const;
    GlRenderDevice* glDevice() const;

    glm::ivec2 drawableSize() const;
    // SDL's number for the window (events carry it; tests push events with it).
    uint32_t id() const;
    bool hasFocus() const;
    bool minimized() const;
    // The video driver in use ("x11", "wayland", "offscreen").
    std::string videoDriver() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
