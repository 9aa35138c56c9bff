#pragma once
// The world's UI (world.GetSystem<UISystem>()): it knows the enabled canvases, lays out their
// rectangles and layout groups, processes pointer events, answers ray casts and fills the renderer's
// overlay list with what the canvases show.
//
// Its place in the frame:
// - Before the per-frame updates (BeforeUpdate, after the input and the physics steps): a layout
//   pass, then the event pass (EventSystem.h). A tap's listeners therefore run before the updates of
//   the frame in which the finger lifted, and the updates see what they did.
// - Rendering (Render): a second layout pass, so that what updates, animators and tweens changed in
//   the frame is drawn in that frame, then the drawing into Renderer::overlay(). Headless runs, whose
//   renderer draws no pixels, skip both.
//
// Draw order: root canvases by sorting order (lowest first; equal ones in hierarchy order), each one's
// objects in hierarchy order, parents before children (the last child on top). The ray cast lists
// the same graphics in the reverse order, top first.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBatcher.h"

namespace engine {

class Canvas;
class DrawList2D;
class GameObject;

class UISystem final : public WorldSystem {
public:
    explicit UISystem(World& world);
    ~UISystem() override;

    // Registration (canvases do this in OnEnable and OnDisable).
    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);
    // The enabled root canvases on active objects, in draw order.
    std::vector<Canvas*> RootCanvases() const;

    // Lays out every showing canvas now (the frame does this itself twice).
    void Layout();
    // Every raycast-target graphic of a showing canvas (with an enabled GraphicRaycaster) whose
    // rectangle holds the screen point and whose masks let it through, top first.
    std::vector<RaycastResult> RaycastAll(glm::vec2 screenPoint) const;
    // Whether the pointer's current position is over such a graphic.
    bool IsPointerOverUI() const;
    // Adds what the showing canvases draw, as they are laid out now, to `list`.
    void Draw(DrawList2D& list);

    EventSystem& eventSystem() { return m_events; }
    const EventSystem& eventSystem() const { return m_events; }

    // Figures of the last Draw.
    struct Stats {
        int graphics = 0;  // meshes built
        int meshes = 0;    // runs of one texture handed to the list
    };
    const Stats& stats() const { return m_stats; }

    void BeforeUpdate() override;
    void Render() override;

    // The affine map from an object's local space to screen pixels through its root canvas.
    static ScreenMap ScreenMapOf(const Transform& object, const Canvas& rootCanvas);

private:
    void LayoutNode(GameObject* go, const Rect& parentRect);
    void DrawNode(GameObject* go, const Rect& parentRect, const glm::mat4& canvasToScreen, bool clipped,
                  Rect clip);

    World& m_world;
    std::vector<Canvas*> m_canvases;
    EventSystem m_events;
    UIBatcher m_batcher;
    VertexHelper m_mesh;
    Stats m_stats;
};

}  // namespace engine
