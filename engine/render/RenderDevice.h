#pragma once
// Where the renderer's frames go: the GL device of a window, or the headless device that draws
// nothing. One frame: BeginFrame, DrawView per camera, DrawOverlay (the 2D list), GuiPass (the
// immediate-mode GUI), EndFrame.

#include <functional>
#include <glm/glm.hpp>

namespace engine {

class DrawList2D;
struct RenderView;

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    // False for the headless device: the renderer then skips building views.
    virtual bool drawsPixels() const = 0;
    virtual glm::ivec2 drawableSize() const = 0;
    virtual void BeginFrame() {}
    virtual void DrawView(const RenderView& /*view*/) {}
    virtual void DrawOverlay(const DrawList2D& /*list*/) {}
    // Opens the immediate-mode GUI frame, calls drawAll (the behaviours' OnGUI) and draws the result.
    virtual void GuiPass(const std::function<void()>& drawAll) { drawAll(); }
    virtual void EndFrame() {}
    // Draw calls issued in the last frame.
    virtual int drawCalls() const { return 0; }
};

}  // namespace engine
