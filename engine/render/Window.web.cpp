#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Screen.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/Gui.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"

// The browser's window: a WebGL 2 context on the page's canvas (the element with the id "canvas"),
// sized by the page in CSS pixels and drawn at the device's pixel ratio. Touches, the mouse, keys
// and the page's visibility arrive as browser events between frames; they are kept here and handed
// to engine::Input by Poll(), as the desktop window does with SDL's queue. The frames themselves
// are the browser's (engine::MainLoop), and presenting is the browser's job once a frame returns.

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";

// The canvas's top-left corner in the page's client coordinates (mouse events carry those).
EM_JS(double, peckish_canvas_left, (),
      { return document.getElementById("canvas").getBoundingClientRect().left; });
EM_JS(double, peckish_canvas_top, (),
      { return document.getElementById("canvas").getBoundingClientRect().top; });

KeyCode MapKey(const char* key, const char* code) {
    const size_t n = std::strlen(key);
    if (n == 1) {
        char c = key[0];
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
        if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
        if (c == ' ') return KeyCode::Space;
    }
    struct Named {
        const char* name;
        KeyCode key;
    };
    // The phone's back button reaches a page as Escape (or the browser's own back key).
    static constexpr Named kNamed[] = {{"Escape", KeyCode::Escape},       {"GoBack", KeyCode::Escape},
                                       {"BrowserBack", KeyCode::Escape},  {"Enter", KeyCode::Return},
                                       {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},
                                       {"ArrowLeft", KeyCode::Left},      {"ArrowRight", KeyCode::Right},
                                       {"ArrowUp", KeyCode::Up},          {"ArrowDown", KeyCode::Down}};
    for (const Named& named : kNamed) {
        if (std::strcmp(key, named.name) == 0) return named.key;
    }
    if (std::strcmp(code, "NumpadEnter") == 0) return KeyCode::Return;
    return KeyCode::None;
}

// A typed character: one code point of printable text (not a named key such as "Shift").
bool IsTypedText(const EmscriptenKeyboardEvent& e) {
    if (e.ctrlKey || e.metaKey || e.altKey) return false;
    const unsigned char first = static_cast<unsigned char>(e.key[0]);
    if (first == 0 || first < 0x20) return false;
    size_t n = std::strlen(e.key);
    size_t expected = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
    return n == expected;
}

}  // namespace

struct Window::Impl {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::shared_ptr<GlRenderDevice> device;
    WindowOptions options;
    bool open = false;
    bool focus = true;
    bool pointerDown = false;  // the mouse button is the pointer
    bool fingerDown = false;   // a finger is the pointer
    long finger = 0;
    glm::vec2 pointer{0.0f};  // last pointer position, drawable pixels
    glm::ivec2 drawable{1, 1};
    std::vector<InputEvent> pending;  // events since the last Poll
    WindowEvents events;

    // The canvas's size in CSS pixels times the device pixel ratio becomes its drawing buffer.
    void Resize() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        const double ratio = emscripten_get_device_pixel_ratio();
        const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
        const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
        if (glm::ivec2(w, h) == drawable) return;
        emscripten_set_canvas_element_size(kCanvas, w, h);
        drawable = {w, h};
        Screen::SetSize(w, h);
        // A CSS pixel is a point of the phone's screen, 160 of them an inch.
        Screen::SetDpi(static_cast<float>(160.0 * ratio));
        if (device) device->SetDrawableSize(drawable);
        events.resized = true;
    }
    // Client coordinates (CSS pixels, origin top-left of the page) to drawable pixels (origin
    // bottom-left of the canvas).
    glm::vec2 ToPixels(double clientX, double clientY) const {
        double cssW = 1, cssH = 1;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        const double x = (clientX - peckish_canvas_left()) * drawable.x / std::max(1.0, cssW);
        const double y = (clientY - peckish_canvas_top()) * drawable.y / std::max(1.0, cssH);
        return {static_cast<float>(x), static_cast<float>(drawable.y - y)};
    }
    void QueuePointer(InputEvent::Type type, glm::vec2 at) {
        pointer = at;
        pending.push_back({type, at, KeyCode::None, {}});
    }
    void LiftPointer() {
        // The release may never arrive: lift the finger where it was.
        if (pointerDown || fingerDown) QueuePointer(InputEvent::Type::Release, pointer);
        pointerDown = fingerDown = false;
    }
    void Listen(bool on);
    void Destroy();
};

namespace {

Window::Impl* Of(void* data) {
    return static_cast<Window::Impl*>(data);
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    Window::Impl& w = *Of(data);
    const glm::vec2 at = w.ToPixels(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0 || w.fingerDown || w.pointerDown) return EM_FALSE;
            w.pointerDown = true;
            w.QueuePointer(InputEvent::Type::Press, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0 || !w.pointerDown) return EM_FALSE;
            w.pointerDown = false;
            w.QueuePointer(InputEvent::Type::Release, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (w.fingerDown) return EM_FALSE;
            w.QueuePointer(InputEvent::Type::Move, at);
            return EM_FALSE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    // Lines or pages of the browser's wheel as the desktop's notches (about 100 pixels each).
    const double scale = e->deltaMode == DOM_DELTA_PIXEL  ? 1.0 / 100.0
                         : e->deltaMode == DOM_DELTA_LINE ? 1.0 / 3.0
                                                          : 1.0;
    Gui::AddMouseWheel(static_cast<float>(-e->deltaY * scale), static_cast<float>(e->deltaX * scale));
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    Window::Impl& w = *Of(data);
    // The first finger down is the pointer until it lifts; other fingers are ignored.
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const glm::vec2 at = w.ToPixels(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (w.fingerDown || w.pointerDown) continue;
            w.fingerDown = true;
            w.finger = t.identifier;
            w.QueuePointer(InputEvent::Type::Press, at);
        } else if (w.fingerDown && t.identifier == w.finger) {
            const bool lifted = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
            if (lifted) w.fingerDown = false;
            w.QueuePointer(lifted ? InputEvent::Type::Release : InputEvent::Type::Move, at);
        }
    }
    // Handled: the page neither scrolls nor zooms, and no mouse events are made from the touches.
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    Window::Impl& w = *Of(data);
    const KeyCode key = MapKey(e->key, e->code);
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && IsTypedText(*e))
        w.pending.push_back({InputEvent::Type::Text, {}, KeyCode::None, e->key});
    if (key == KeyCode::None || e->repeat) return EM_FALSE;
    w.pending.push_back(
        {type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp,
         {},
         key,
         {}});
    // Escape stays the game's: the browser would leave full screen with it.
    return key == KeyCode::Escape || key == KeyCode::Tab || key == KeyCode::Backspace;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    Window::Impl& w = *Of(data);
    // A hidden page is an app sent to the background: the game pauses as on a lost focus.
    if (e->hidden && w.focus) {
        w.focus = false;
        w.events.focusLost = true;
        w.LiftPointer();
    } else if (!e->hidden && !w.focus) {
        w.focus = true;
        w.events.focusGained = true;
    }
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* data) {
    Of(data)->Resize();
    return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void* data) {
    Log::Error("the browser took the WebGL context away; the game draws nothing until the page is reloaded");
    Of(data)->events.focusLost = true;
    return EM_TRUE;
}

}  // namespace

void Window::Impl::Listen(bool on) {
    void* self = on ? this : nullptr;
    auto mouse = on ? OnMouse : nullptr;
    auto touch = on ? OnTouch : nullptr;
    auto key = on ? OnKey : nullptr;
    emscripten_set_mousedown_callback(kCanvas, self, true, mouse);
    // Moves and the release are followed past the canvas's edge while the button is held.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, mouse);
    emscripten_set_wheel_callback(kCanvas, self, true, on ? OnWheel : nullptr);
    emscripten_set_touchstart_callback(kCanvas, self, true, touch);
    emscripten_set_touchmove_callback(kCanvas, self, true, touch);
    emscripten_set_touchend_callback(kCanvas, self, true, touch);
    emscripten_set_touchcancel_callback(kCanvas, self, true, touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, key);
    emscripten_set_visibilitychange_callback(self, true, on ? OnVisibility : nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, on ? OnResize : nullptr);
    emscripten_set_webglcontextlost_callback(kCanvas, self, true, on ? OnContextLost : nullptr);
}

void Window::Impl::Destroy() {
    if (!open) return;
    Listen(false);
    if (device) {
        emscripten_webgl_make_context_current(context);
        device->Shutdown();
        device.reset();
    }
    if (context) emscripten_webgl_destroy_context(context);
    context = 0;
    open = false;
    pending.clear();
}

Window::Window() : m_impl(std::make_unique<Impl>()) {}

Window::~Window() {
    Close();
}

bool Window::Open(const WindowOptions& options, std::string* error) {
    Close();
    Impl& w = *m_impl;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;  // the device draws into its own buffers and copies the frame over
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    w.context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (w.context <= 0) {
        if (error) *error = "this browser offers no WebGL 2 context on the page's canvas";
        w.context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(w.context);
    w.open = true;
    w.options = options;
    w.drawable = {0, 0};
    w.Resize();
    std::string deviceError;
    w.device = GlRenderDevice::Create(w.drawable, &deviceError);
    if (!w.device) {
        if (error) *error = deviceError;
        w.Destroy();
        return false;
    }
    w.device->SetMakeCurrent([c = w.context] { emscripten_webgl_make_context_current(c); });
    w.focus = true;
    w.pointerDown = w.fingerDown = false;
    w.events = {};
    w.Listen(true);
    return true;
}

bool Window::DisplayAvailable() {
    return true;  // the page is the display
}

void Window::Close() {
    m_impl->Destroy();
}

bool Window::isOpen() const {
    return m_impl->open;
}

WindowEvents Window::Poll() {
    Impl& w = *m_impl;
    WindowEvents events = w.events;
    w.events = {};
    if (!w.open) return events;
    // A rotated phone or a zoomed page changes the canvas without a resize event of the window.
    w.Resize();
    events.resized = events.resized || w.events.resized;
    w.events = {};
    for (InputEvent& e : w.pending)
        Input::Queue(std::move(e));
    w.pending.clear();
    return events;
}

void Window::Present() {
    Impl& w = *m_impl;
    if (!w.open || !w.device) return;
    emscripten_webgl_make_context_current(w.context);
    w.device->CopyToDefaultFramebuffer(w.drawable);
}

std::optional<Image> Window::ReadFrame() const {
    if (!m_impl->device) return std::nullopt;
    emscripten_webgl_make_context_current(m_impl->context);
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
    world.GetSystem<Renderer>().SetDevice(m_impl->device);
}

std::shared_ptr<RenderDevice> Window::device() const {
    return m_impl->device;
}

GlRenderDevice* Window::glDevice() const {
    return m_impl->device.get();
}

uint32_t Window::id() const {
    return m_impl->open ? 1 : 0;
}

glm::ivec2 Window::drawableSize() const {
    return m_impl->drawable;
}

bool Window::hasFocus() const {
    return m_impl->focus;
}

bool Window::minimized() const {
    return !m_impl->focus;
}

std::string Window::videoDriver() const {
    return m_impl->open ? "browser" : "";
}

}  // namespace engine
