#pragma once
// The immediate-mode debug GUI, for behaviours' OnGUI (the frame-rate overlay, the log console):
// boxes, coloured labels and scroll views that keep their scroll position, drawn over everything.
// Positions are pixels from the top-left corner of the screen, y down; inside a scroll view they
// are relative to its content. Drawn with Dear ImGui by a window's GL device; in headless runs
// OnGUI is still called and these calls draw nothing.

#include <functional>
#include <glm/glm.hpp>
#include <string_view>

#include "engine/render/Rect.h"
#include "engine/scene/Color.h"

namespace engine {

class Gui {
public:
    // A dark translucent panel with the text centred along its top edge.
    static void Box(const Rect& rect, std::string_view text = {});
    // Text from the rect's top-left corner, wrapped at its width and cut at its edges, in the GUI
    // colour or the one given.
    static void Label(const Rect& rect, std::string_view text);
    static void Label(const Rect& rect, std::string_view text, const Color& color);
    // The next label of the current area, below the previous one (lists in a scroll view).
    static void Label(std::string_view text, const Color& color);
    static void Label(std::string_view text) { Label(text, s_color); }

    // A clipped view of `content` (its size is what scrolls) shown in `position`. scrollPosition is
    // read (a change by the caller moves the view) and written back (a wheel or scrollbar moved it).
    static void BeginScrollView(const Rect& position, glm::vec2& scrollPosition, const Rect& content);
    static void EndScrollView();

    // Tint of later boxes and labels (white by default).
    static const Color& color() { return s_color; }
    static void SetColor(const Color& color) { s_color = color; }

    // True while a device draws the GUI pass.
    static bool active() { return s_active; }

    // Engine side.
    static void AddMouseWheel(float dy, float dx = 0);
    static glm::vec2 TakeMouseWheel();
    // Opens the full-screen GUI layer for one pass. `startFrame` begins the ImGui frame; it runs
    // only when the pass draws its first box, label or scroll view, so a pass that draws nothing
    // costs nothing (and a device makes its GUI context only once something is drawn).
    static void OpenPass(glm::ivec2 screenSize, std::function<void()> startFrame);
    // Closes the pass; true when something was drawn and the ImGui frame is ready to render.
    static bool ClosePass();

private:
    // Begins the ImGui frame and the full-screen layer at the pass's first drawing.
    static bool Start();

    static inline bool s_active = false;
    static inline Color s_color = Color::White();
};

}  // namespace engine
