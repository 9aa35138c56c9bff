#pragma once
// A ribbon behind a moving object: the object's positions over the last `time` seconds, drawn as a
// camera-facing strip that narrows from startWidth at the object to endWidth at the tail and
// blends from startColor to endColor. Switching the component off hides the trail; switching it
// back on starts a fresh trail from where the object is then, so no streak joins the two places.
// With `emitting` off the trail stops growing and its tail catches up with it.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class TrailRenderer final : public Component {
public:
    struct Point {
        glm::vec3 position;
        double time;  // game clock when recorded
    };

    float time = 0.5f;               // seconds a point stays
    float minVertexDistance = 0.1f;  // units moved before a new point is recorded
    float startWidth = 0.5f;
    float endWidth = 0;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    bool emitting = true;
    std::string blend = "Alpha";  // or "Additive"
    AssetRef<Texture> texture;    // stretched along the trail; empty: plain

    void Clear();
    // Recorded points, oldest first (the object's current position is drawn as the head too).
    int positionCount() const { return static_cast<int>(m_points.size()); }
    glm::vec3 GetPosition(int index) const { return m_points.at(static_cast<size_t>(index)).position; }
    const std::vector<Point>& points() const { return m_points; }

    // Engine side: records the object's position (or `here`, where the renderer draws it) and drops
    // old points (every frame).
    void Sample(double now);
    void Sample(double now, const glm::vec3& here);
    bool additive() const { return blend == "Additive"; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("minVertexDistance", minVertexDistance);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("startColor", startColor);
        v("endColor", endColor);
        v("emitting", emitting);
        v("blend", blend);
        v("texture", texture);
    }
    void AfterFieldsLoaded();

private:
    std::vector<Point> m_points;
    bool m_fresh = true;  // the next sample starts a new trail
};

}  // namespace engine
