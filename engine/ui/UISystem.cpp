/*
 * Walks the object tree under each showing root canvas, parent first, to lay it out, hit-test it
 * or draw it. Every walk hands a node's rectangle down as the parent rectangle of its children.
 * Layout stores rectangles through Place, while the ray cast and the drawing only ask RectFor, so
 * both depend on a layout pass having run before them. Those two also share the canvas-to-screen
 * matrix and the way masks narrow the clip, which keeps what can be hit in step with what is seen.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/io/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The sibling indices from the top of the scene down to `go`, for hierarchy order.
std::vector<int> HierarchyPath(const World& world, const GameObject* go) {
    std::vector<int> path;
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        if (t->parent()) {
            path.push_back(t->GetSiblingIndex());
        } else {
            // A top-level transform has no parent to be indexed under, so its position in the
            // world's root list takes that place.
            const auto& roots = world.roots();
            path.push_back(
                static_cast<int>(std::find(roots.begin(), roots.end(), t->gameObject()) - roots.begin()));
        }
    }
    // The climb collected the deepest index first. Reversed, the paths compare from the top down:
    // {0, 2} sorts before {1}, and {1} before its descendant {1, 0}.
    std::reverse(path.begin(), path.end());
    return path;
}

// Keeps the 2D part of a column-major matrix: `a` and `b` are where the local x and y axes land,
// `t` is where the origin lands. Depth is dropped.
ScreenMap MapOf(const glm::mat4& m) {
    ScreenMap s;
    s.a = {m[0][0], m[0][1]};
    s.b = {m[1][0], m[1][1]};
    s.t = {m[3][0], m[3][1]};
    return s;
}

// The screen-space bounding box of a local rectangle.
Rect ScreenBounds(const ScreenMap& m, const Rect& r) {
    // All four corners are mapped because under rotation any of them can be the extreme one. The
    // box of a rotated rectangle is larger than the rectangle itself, and masks clip to that box.
    const glm::vec2 p[4] = {m(r.min()), m({r.xMin(), r.yMax()}), m(r.max()), m({r.xMax(), r.yMin()})};
    glm::vec2 lo = p[0], hi = p[0];
    for (const glm::vec2& q : p) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

// Screen pixels from a root canvas's local space.
glm::mat4 CanvasToScreen(const Canvas& root) {
    const RectTransform* rt = RectTransform::Of(root.gameObject());
    const glm::vec2 size = root.rootSize();
    const glm::vec2 pivot = rt ? rt->pivot() : glm::vec2(0.5f);
    const float s = root.scaleFactor();
    const glm::vec2 origin = root.pixelRect().min();
    // Applied to a point from the last factor to the first: world to canvas local, shift so the
    // bottom-left corner is zero, scale to pixels, add the canvas's pixel origin. With size
    // 800x600, a central pivot, scale 2 and origin 0, local (0, 0) becomes (400, 300) and then
    // (800, 600).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(origin, 0.0f));
    m = glm::scale(m, glm::vec3(s, s, 1.0f));
    m = glm::translate(m, glm::vec3(size * pivot, 0.0f));
    return m * root.transform()->worldToLocalMatrix();
}

// Without a RectTransform the rectangle is centred on the origin, matching the 0.5 pivot that
// CanvasToScreen falls back to.
Rect RootRect(const Canvas& root) {
    const RectTransform* rt = RectTransform::Of(root.gameObject());
    if (rt) return rt->rect();
    const glm::vec2 size = root.rootSize();
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

template <class T>
T* Enabled(const GameObject* go) {
    T* c = go->GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

bool ReceivesPointer(const GameObject* go) {
    return Enabled<GraphicRaycaster>(go) != nullptr;
}

// Carried by reference through a whole cast, so `depth` keeps counting from one canvas to the
// next. The receiving flag and the clip are passed by value instead, so a change made for one
// subtree doesn't reach its siblings.
struct RaycastWalk {
    glm::vec2 point;
    std::vector<RaycastResult>* hits;
    int depth = 0;
    int sortingOrder = 0;
};

void RaycastNode(GameObject* go, const Rect& parentRect, const glm::mat4& canvasToScreen, bool receiving,
                 bool clipped, Rect clip, bool isRoot, RaycastWalk& walk) {
    if (!go->activeInHierarchy()) return;
    const RectTransform* rt = RectTransform::Of(go);
    if (!rt) {
        // Not a UI object: what is below it is laid out in the same rectangle.
        for (Transform* child : go->transform()->children())
            RaycastNode(child->gameObject(), parentRect, canvasToScreen, receiving, clipped, clip, false,
                        walk);
        return;
    }
    const UIParts& parts = rt->parts();
    // A nested canvas decides for its own subtree: disabled, it hides everything below; enabled,
    // its own raycaster replaces the inherited answer, so having none turns hits off. The root is
    // exempt because RaycastAll has already settled both for it.
    if (!isRoot && parts.canvas) {
        if (!parts.canvas->enabled()) return;
        receiving = parts.raycaster && parts.raycaster->enabled();
    }
    const Rect rect = rt->RectFor(parentRect);
    const ScreenMap map = MapOf(canvasToScreen * go->transform()->localToWorldMatrix());
    if (parts.mask && parts.mask->enabled()) {
        const Rect bounds = ScreenBounds(map, rect);
        clip = clipped ? clip.Intersect(bounds) : bounds;
        clipped = true;
    }
    // A graphic's own hit test is game code: go by index in case it changes the object.
    for (size_t i = 0; i < rt->parts().graphics.size(); ++i) {
        Graphic* g = rt->parts().graphics[i];
        if (!g->isActiveAndEnabled()) continue;
        // Numbered before the hit tests, so graphics that can't be hit still use up a depth: a
        // target drawn after two plain graphics gets 2.
        const int depth = walk.depth++;
        if (!receiving || !g->raycastTarget) continue;
        if (clipped && !clip.Contains(walk.point)) continue;
        // The point in local space: invert the 2D map.
        const float det = map.a.x * map.b.y - map.b.x * map.a.y;
        // An object scaled to nothing has no inverse map; skipping it avoids the division by zero
        // below.
        if (std::abs(det) < 1e-12f) continue;
        const glm::vec2 d = walk.point - map.t;
        // Cramer's rule. With a = (2, 0), b = (0, 2), t = (10, 10) and the point (14, 16), d is
        // (4, 6), det is 4 and local is (2, 3).
        const glm::vec2 local{(d.x * map.b.y - d.y * map.b.x) / det, (map.a.x * d.y - map.a.y * d.x) / det};
        if (!rect.Contains(local) || !g->IsRaycastLocationValid(local)) continue;
        RaycastResult hit;
        hit.gameObject = Ref<GameObject>(go);
        hit.graphic = Ref<Graphic>(g);
        hit.depth = depth;
        hit.sortingOrder = walk.sortingOrder;
        hit.screenPosition = walk.point;
        walk.hits->push_back(hit);
    }
    for (Transform* child : go->transform()->children())
        RaycastNode(child->gameObject(), rect, canvasToScreen, receiving, clipped, clip, false, walk);
}

}  // namespace

UISystem::UISystem(World& world) : m_world(world), m_events(*this) {}

UISystem::~UISystem() = default;

void UISystem::Add(Canvas* canvas) {
    // Adding a canvas twice keeps one entry, so it isn't laid out and drawn twice.
    if (std::find(m_canvases.begin(), m_canvases.end(), canvas) == m_canvases.end())
        m_canvases.push_back(canvas);
}

void UISystem::Remove(Canvas* canvas) {
    std::erase(m_canvases, canvas);
}

// Builds each canvas's path once, before sorting, and returns a separate list, so canvases
// registering or leaving during a walk don't disturb the caller's loop.
std::vector<Canvas*> UISystem::RootCanvases() const {
    std::vector<std::pair<std::vector<int>, Canvas*>> roots;
    for (Canvas* c : m_canvases) {
        if (c->isActiveAndEnabled() && c->isRootCanvas())
            roots.push_back({HierarchyPath(m_world, c->gameObject()), c});
    }
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        if (a.second->sortingOrder != b.second->sortingOrder)
            return a.second->sortingOrder < b.second->sortingOrder;
        return a.first < b.first;
    });
    std::vector<Canvas*> out;
    out.reserve(roots.size());
    for (auto& r : roots)
        out.push_back(r.second);
    return out;
}

ScreenMap UISystem::ScreenMapOf(const Transform& object, const Canvas& rootCanvas) {
    return MapOf(CanvasToScreen(rootCanvas) * object.localToWorldMatrix());
}

// ---- Layout --------------------------------------------------------------------------------------

void UISystem::Layout() {
    for (Canvas* c : RootCanvases())
        LayoutNode(c->gameObject(), RootRect(*c));
}

void UISystem::LayoutNode(GameObject* go, const Rect& parentRect) {
    if (!go->activeInHierarchy()) return;
    RectTransform* rt = RectTransform::Of(go);
    Rect rect = parentRect;
    if (rt) {
        rect = rt->Place(parentRect);
        // The first Place gives the fitter a current rectangle to work from; the second picks up
        // the size it set.
        if (ContentSizeFitter* fitter = rt->parts().fitter; fitter && fitter->isActiveAndEnabled()) {
            fitter->Fit();
            rect = rt->Place(parentRect);
        }
        // Runs after the fitter, to get the final rectangle, and before the recursion, so the
        // children are placed with what the group gave them.
        if (LayoutGroup* group = rt->parts().layoutGroup; group && group->isActiveAndEnabled())
            group->SetLayout(rect);
    }
    for (Transform* child : go->transform()->children())
        LayoutNode(child->gameObject(), rect);
}

// ---- Ray casts -----------------------------------------------------------------------------------

std::vector<RaycastResult> UISystem::RaycastAll(glm::vec2 screenPoint) const {
    std::vector<RaycastResult> hits;
    RaycastWalk walk;
    walk.point = screenPoint;
    walk.hits = &hits;
    for (Canvas* c : RootCanvases()) {
        walk.sortingOrder = c->sortingOrder;
        RaycastNode(c->gameObject(), RootRect(*c), CanvasToScreen(*c), ReceivesPointer(c->gameObject()),
                    false, {}, true, walk);
    }
    // Drawn last is on top.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

bool UISystem::IsPointerOverUI() const {
    return !RaycastAll(Input::mousePosition()).empty();
}

// ---- Drawing -------------------------------------------------------------------------------------

void UISystem::Draw(DrawList2D& list) {
    m_stats = {};
    m_batcher.Clear();
    for (Canvas* c : RootCanvases()) {
        const glm::mat4 toScreen = CanvasToScreen(*c);
        DrawNode(c->gameObject(), RootRect(*c), toScreen, false, {});
    }
    // One batcher serves all canvases, so this is counted once after the last of them.
    m_stats.meshes = static_cast<int>(m_batcher.itemCount());
    m_batcher.Flush(list);
}

void UISystem::DrawNode(GameObject* go, const Rect& parentRect, const glm::mat4& canvasToScreen, bool clipped,
                        Rect clip) {
    if (!go->activeInHierarchy()) return;
    const RectTransform* rt = RectTransform::Of(go);
    if (!rt) {
        for (Transform* child : go->transform()->children())
            DrawNode(child->gameObject(), parentRect, canvasToScreen, clipped, clip);
        return;
    }
    const UIParts& parts = rt->parts();
    if (parts.canvas && !parts.canvas->enabled()) return;
    const Rect rect = rt->RectFor(parentRect);
    const ScreenMap map = MapOf(canvasToScreen * go->transform()->localToWorldMatrix());
    if (parts.mask && parts.mask->enabled()) {
        const Rect bounds = ScreenBounds(map, rect);
        clip = clipped ? clip.Intersect(bounds) : bounds;
        clipped = true;
        // Nothing below could show through an empty clip, so no meshes are built for the subtree.
        if (clip.empty()) return;
    }
    // The determinant is the area scale, so its root is an average length scale: 2 across and 8 up
    // gives 4. The absolute value covers mirrored objects.
    const float pixelsPerUnit = std::sqrt(std::abs(map.a.x * map.b.y - map.b.x * map.a.y));
    // Building a mesh may add components to the object (and so renew its parts): go by index.
    for (size_t i = 0; i < rt->parts().graphics.size(); ++i) {
        Graphic* g = rt->parts().graphics[i];
        if (!g->isActiveAndEnabled()) continue;
        // One mesh is reused for every graphic. Clear leaves `rect` and `pixelsPerUnit` alone, so
        // both are set again each time.
        m_mesh.Clear();
        m_mesh.rect = rect;
        m_mesh.pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
        g->PopulateMesh(m_mesh);
        ++m_stats.graphics;
        m_batcher.Add(m_mesh, map, g->tint(), clipped, clip);
    }
    for (Transform* child : go->transform()->children())
        DrawNode(child->gameObject(), rect, canvasToScreen, clipped, clip);
}

// ---- Frame ---------------------------------------------------------------------------------------

void UISystem::BeforeUpdate() {
    // Must precede the events, whose ray casts read these rectangles.
    Layout();
    m_events.Process();
}

void UISystem::Render() {
    Renderer* renderer = m_world.FindSystem<Renderer>();
    if (!renderer || !renderer->drawsPixels()) return;
    Layout();
    Draw(renderer->overlay());
}

}  // namespace engine
