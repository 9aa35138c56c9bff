/*
 * Opens an SDL window with an OpenGL context and a render device, feeds the window's events to
 * Input and shows the device's frames. Open() may make two attempts through TryOpen(); a failed
 * one is undone by Destroy(), the same path that Close() and the destructor take. In the program's
 * loop, Poll() drains SDL's queue and updates the pointer and focus state kept in Impl, and
 * Present() copies the finished frame to the window and paces it. The device exists only while the
 * window is open, so Attach() belongs after a successful Open().
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Screen.h"
#include "engine/io/Time.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/Gui.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace engine {

// Holds the SDL handles and input state out of the header. The mouse and the first finger share
// one pointer, so pointerDown and fingerDown are not both set: a press from one is ignored while
// the other is held.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoInitialised = false;
    std::shared_ptr<GlRenderDevice> device;
    WindowOptions options;
    bool focus = true;
    bool minimized = false;
    bool pointerDown = false;
    glm::vec2 pointer{0.0f};  // last pointer position queued, drawable pixels
    // Means something only while fingerDown is true.
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    uint64_t nextFrame = 0;  // performance-counter time the next frame may be shown

    // Sizes are at least 1x1, even with no window, so the divisions in ToPixels() and
    // UpdateScreen() never meet a zero.
    glm::ivec2 Drawable() const {
        int w = 1, h = 1;
        if (window) SDL_GL_GetDrawableSize(window, &w, &h);
        return {std::max(1, w), std::max(1, h)};
    }
    glm::ivec2 Points() const {
        int w = 1, h = 1;
        if (window) SDL_GetWindowSize(window, &w, &h);
        return {std::max(1, w), std::max(1, h)};
    }
    // Window points (origin top-left) to drawable pixels (origin bottom-left).
    glm::vec2 ToPixels(float x, float y) const {
        // With 540x960 points and a 1080x1920 drawable the scale is 2, so the point (270, 240)
        // becomes (540, 1920 - 480) = (540, 1440).
        glm::vec2 scale = glm::vec2(Drawable()) / glm::vec2(Points());
        return {x * scale.x, static_cast<float>(Drawable().y) - y * scale.y};
    }
    void UpdateScreen() {
        glm::ivec2 d = Drawable();
        Screen::SetSize(d.x, d.y);
        if (device) device->SetDrawableSize(d);
        float ddpi = 0;
        int display = window ? SDL_GetWindowDisplayIndex(window) : -1;
        // Scales the display's DPI from points to drawable pixels: 96 DPI with 1080 pixels across
        // 540 points gives 192. If SDL can't tell the DPI, Screen keeps the value it had.
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
            Screen::SetDpi(ddpi * static_cast<float>(d.x) / static_cast<float>(Points().x));
    }
    // Undoes whatever part of TryOpen() succeeded; each handle is tested and then cleared, so a
    // second call does nothing. The order matters: the device shuts down with its context current,
    // then the context goes, then the window, then the video system.
    void Destroy() {
        if (device) {
            if (context) SDL_GL_MakeCurrent(window, context);
            device->Shutdown();
            device.reset();
        }
        if (context) SDL_GL_DeleteContext(context);
        context = nullptr;
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        // SDL counts subsystem starts, so this quit must match exactly one successful
        // SDL_InitSubSystem().
        if (videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInitialised = false;
    }
    bool TryOpen(const WindowOptions& o, std::string* error);
    void QueuePointer(InputEvent::Type type, glm::vec2 at) {
        // Remembered so that Poll() can release the pointer at this spot when focus is lost.
        pointer = at;
        Input::Queue({type, at, KeyCode::None, {}});
    }
};

namespace {

// Letters and digits are mapped by offset, which needs KeyCode to keep A to Z and Alpha0 to Alpha9
// consecutive: SDLK_c becomes A + 2. Other keys without a case give None, which Poll() drops.
KeyCode MapKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        default:
            return KeyCode::None;
    }
}

}  // namespace

bool Window::Impl::TryOpen(const WindowOptions& o, std::string* error) {
    auto fail = [&](const std::string& what) {
        // The SDL error is read before Destroy(), whose own SDL calls could replace it.
        if (error) *error = what + ": " + SDL_GetError();
        Destroy();
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start the video system");
    videoInitialised = true;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the device draws into its own buffers
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(1, o.width), std::max(1, o.height), flags);
    if (!window) return fail("cannot open a window");
    context = SDL_GL_CreateContext(window);
    if (!context) return fail("cannot make an OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(window, context);
    // A driver may refuse vsync; the window then runs without it, and Present() can still hold the
    // frame rate by waiting.
    if (o.vsync && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    std::string deviceError;
    device = GlRenderDevice::Create(Drawable(), &deviceError);
    // The message here comes from the device, not from SDL, so fail() is not used.
    if (!device) {
        if (error) *error = deviceError;
        Destroy();
        return false;
    }
    // The callback holds plain copies of the handles, which stay valid only until Destroy()
    // deletes them.
    device->SetMakeCurrent([w = window, c = context] { SDL_GL_MakeCurrent(w, c); });
    options = o;
    focus = true;
    minimized = false;
    // Zero tells Present() that there is no schedule yet, so the first frame is shown without a
    // wait.
    nextFrame = 0;
    // Runs after the device is made, so that both Screen and the device receive the size.
    UpdateScreen();
    // SDL sends SDL_TEXTINPUT, which Poll() turns into Text events, only while text input is on.
    SDL_StartTextInput();
    return true;
}

Window::Window() : m_impl(std::make_unique<Impl>()) {}

Window::~Window() {
    Close();
}

bool Window::Open(const WindowOptions& options, std::string* error) {
    // Reopening replaces the current window and its device; a world attached before has to be
    // attached again.
    Close();
    // SDL makes mouse events from touches and the other way round; the window reads both itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    std::string first;
    bool opened = m_impl->TryOpen(options, &first);
    // SDL falls back to its offscreen driver by itself when no display answers.
    const char* driver = opened ? SDL_GetCurrentVideoDriver() : nullptr;
    // SDL opened a window that nobody can see, though the caller asked for neither offscreen
    // drawing nor a fallback and the environment names no driver. This counts as a failure.
    if (opened && !options.offscreen && !options.offscreenFallback && !(chosen && *chosen) && driver &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        m_impl->Destroy();
        opened = false;
        first = "no display answered";
    }
    // No display: fall back to rendering offscreen, unless the driver was chosen on purpose.
    if (!opened && !options.offscreen && options.offscreenFallback && !(chosen && *chosen)) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        std::string second;
        opened = m_impl->TryOpen(options, &second);
        if (opened) {
            Log::Info("no display (" + first + "); rendering offscreen");
        } else {
            // Both reasons are kept, since the first explains why the fallback was tried at all.
            first += "; offscreen: " + second;
        }
    }
    // The hint applies to the whole process, so it is withdrawn after the attempts and does not
    // decide the driver for a later Open().
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!opened && error) *error = first;
    return opened;
}

bool Window::DisplayAvailable() {
#if defined(__linux__)
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as missing.
        if (value && *value) return true;
    }
    return false;
#else
    return true;
#endif
}

void Window::Close() {
    m_impl->Destroy();
}

bool Window::isOpen() const {
    return m_impl->window != nullptr;
}

// Empties the queue in one call, so several events of one kind merge into a single flag, while
// input events are queued one by one in order. Without a window every flag stays false.
WindowEvents Window::Poll() {
    WindowEvents events;
    Impl& w = *m_impl;
    if (!w.window) return events;
    const Uint32 id = SDL_GetWindowID(w.window);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                events.quit = true;
                break;
            case SDL_WINDOWEVENT:
                // The queue is shared by all SDL windows in the process; window events meant for
                // another one are skipped.
                if (e.window.windowID != id) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        events.quit = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        w.focus = false;
                        events.focusLost = true;
                        // The release may never arrive: lift the finger where it was.
                        if (w.pointerDown || w.fingerDown)
                            w.QueuePointer(InputEvent::Type::Release, w.pointer);
                        // With both flags cleared, a button or finger release that does arrive
                        // later is ignored, so the game sees one Release per Press.
                        w.pointerDown = w.fingerDown = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        w.focus = true;
                        events.focusGained = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        w.minimized = true;
                        events.minimized = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        // Maximizing also happens to a window that was not minimized, and that
                        // must not be reported as a restore.
                        if (w.minimized) events.restored = true;
                        w.minimized = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        w.UpdateScreen();
                        events.resized = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Only the left button acts as the pointer, and it is ignored while a finger holds
                // that role.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || w.fingerDown)
                    break;
                w.pointerDown = true;
                w.QueuePointer(InputEvent::Type::Press,
                               w.ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !w.pointerDown)
                    break;
                w.pointerDown = false;
                w.QueuePointer(InputEvent::Type::Release,
                               w.ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || w.fingerDown) break;
                // Moves are queued with no button held too, so hovering is seen.
                w.QueuePointer(InputEvent::Type::Move,
                               w.ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEWHEEL:
                // The wheel goes straight to Gui, not through Input's queue; the precise values
                // keep fractions of a notch.
                Gui::AddMouseWheel(e.wheel.preciseY, e.wheel.preciseX);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // The first finger down is the primary pointer until it lifts; others are ignored.
                glm::vec2 d(w.Drawable());
                // SDL gives finger positions as 0..1 from the top-left corner: (0.5, 0.25) on a
                // 1080x1920 drawable becomes (540, 1440).
                glm::vec2 at(e.tfinger.x * d.x, d.y - e.tfinger.y * d.y);
                if (e.type == SDL_FINGERDOWN) {
                    if (w.fingerDown || w.pointerDown) break;
                    w.fingerDown = true;
                    w.finger = e.tfinger.fingerId;
                    w.QueuePointer(InputEvent::Type::Press, at);
                } else if (w.fingerDown && e.tfinger.fingerId == w.finger) {
                    // Frees the pointer for the next press. A second finger already resting on the
                    // screen does not take over, because its moves fail the fingerDown test.
                    if (e.type == SDL_FINGERUP) w.fingerDown = false;
                    w.QueuePointer(
                        e.type == SDL_FINGERUP ? InputEvent::Type::Release : InputEvent::Type::Move, at);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key gives one KeyDown; its repeated characters still arrive as text
                // events.
                if (e.key.repeat) break;
                KeyCode key = MapKey(e.key.keysym.sym);
                if (key == KeyCode::None) break;
                Input::Queue({e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp,
                              {},
                              key,
                              {}});
                break;
            }
            case SDL_TEXTINPUT:
                Input::Queue({InputEvent::Type::Text, {}, KeyCode::None, e.text.text});
                break;
            default:
                break;
        }
    }
    return events;
}

void Window::Present() {
    Impl& w = *m_impl;
    if (!w.window || !w.device) return;
    // Another window or device may have made its own context current since the last call.
    SDL_GL_MakeCurrent(w.window, w.context);
    w.device->CopyToDefaultFramebuffer(w.Drawable());
    SDL_GL_SwapWindow(w.window);
    const int fps = Time::targetFrameRate();
    if (!w.options.capFrameRate || fps <= 0) return;
    // Hold the target frame rate even where vsync is missing or faster.
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = freq / static_cast<uint64_t>(fps);
    uint64_t now = SDL_GetPerformanceCounter();
    // Starts the schedule afresh on the first frame or when more than a whole period late;
    // otherwise a long stall would be followed by a burst of frames without waits.
    if (w.nextFrame == 0 || now > w.nextFrame + period) w.nextFrame = now;
    if (now < w.nextFrame) {
        // Sleeping can overrun, so it stops short and the loop below spins through the rest: with
        // 10.4 ms left, ms is 10, the sleep is 9 ms and about 1.4 ms is spun.
        uint32_t ms = static_cast<uint32_t>((w.nextFrame - now) * 1000 / freq);
        if (ms > 1) SDL_Delay(ms - 1);
        while (SDL_GetPerformanceCounter() < w.nextFrame) {
        }
    }
    // Counts from the due time, not from now, so small delays don't add up: at 50 fps, a frame
    // shown 3 ms late leaves 17 ms until the next.
    w.nextFrame += period;
}

std::optional<Image> Window::ReadFrame() const {
    if (!m_impl->device) return std::nullopt;
    SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
    return m_impl->device->ReadFrame();
}

bool Window::SaveScreenshot(const std::string& pngPath, std::string* error) const {
    std::optional<Image> frame = ReadFrame();
    if (!frame) {
        if (error) *error = "no frame has been rendered yet";
        return false;
    }
    return frame->SavePng(pngPath, error);
}

void Window::Attach(World& world) {
    // Passes on the device as it is now, which is null before Open(). Close() shuts the device
    // down even if the renderer still shares it.
    world.GetSystem<Renderer>().SetDevice(m_impl->device);
}

std::shared_ptr<RenderDevice> Window::device() const {
    return m_impl->device;
}

GlRenderDevice* Window::glDevice() const {
    // The caller gets a plain pointer without ownership, so it must not be kept past Close().
    return m_impl->device.get();
}

uint32_t Window::id() const {
    return m_impl->window ? SDL_GetWindowID(m_impl->window) : 0;
}

glm::ivec2 Window::drawableSize() const {
    return m_impl->Drawable();
}

bool Window::hasFocus() const {
    return m_impl->focus;
}

bool Window::minimized() const {
    return m_impl->minimized;
}

std::string Window::videoDriver() const {
    const char* d = m_impl->window ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "";
}

}  // namespace engine
