#pragma once
// A camera: it looks along its object's +z with its object's up as up, and draws the objects whose
// layer is in its culling mask. Cameras draw in order of `depth`, lowest first; each clears what
// its clear mode says first (the sky gradient, a solid colour, only depth, or nothing).
//
// Field of view: vertical, in degrees, kept within [kMinFieldOfView, kMaxFieldOfView]. A
// perspective projection only exists below 180 degrees, so wider values (the game asks for 155 and
// beyond while charging a launch) are clamped to 179: the view then shows almost everything in
// front of the camera, strongly shrunk, and the projection stays finite and invertible. Reading
// fieldOfView() back gives the clamped value.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

namespace engine {

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0, 0, 1};  // unit length
};

class Camera final : public Component {
public:
    static constexpr float kMinFieldOfView = 1.0f;
    static constexpr float kMaxFieldOfView = 179.0f;
    static constexpr float kMinNearClip = 0.001f;

    float fieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return m_near; }
    float farClipPlane() const { return m_far; }
    // The far plane stays beyond the near one.
    void SetClipPlanes(float nearPlane, float farPlane);

    CameraClear clearFlags() const { return m_clear; }
    void SetClearFlags(CameraClear clear);
    const Color& backgroundColor() const { return m_background; }
    void SetBackgroundColor(const Color& c) { m_background = c; }
    // Sky gradient: colour straight up, at the horizon, straight down.
    Color skyTop{0.33f, 0.56f, 0.90f, 1};
    Color skyHorizon{0.78f, 0.88f, 0.97f, 1};
    Color skyBottom{0.55f, 0.60f, 0.66f, 1};

    float depth = 0;                     // draw order among cameras
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit per layer
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in units

    // Aspect of the screen (width / height).
    float aspect() const;
    // World to GL eye space: the engine's one conversion from its left-handed frame (+z forward)
    // to GL's right-handed eye frame (-z forward).
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    glm::mat4 projectionMatrix() const { return projectionMatrix(aspect()); }

    // Pixels from the bottom-left corner of the screen; z is the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The world point at screen pixel (x, y) and distance z in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    // The first camera to draw in the current world (lowest depth), or null.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("fieldOfView", m_fieldOfView);
        v("nearClipPlane", m_near);
        v("farClipPlane", m_far);
        v("clearFlags", m_clearName);
        v("backgroundColor", m_background);
        v("skyTop", skyTop);
        v("skyHorizon", skyHorizon);
        v("skyBottom", skyBottom);
        v("depth", depth);
        v("cullingMask", cullingMask);
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
    }
    void AfterFieldsLoaded();

private:
    float m_fieldOfView = 60;
    float m_near = 0.3f;
    float m_far = 1000;
    CameraClear m_clear = CameraClear::Sky;
    std::string m_clearName = "Sky";  // "Sky", "SolidColor", "DepthOnly" or "Nothing"
    Color m_background{0.19f, 0.30f, 0.47f, 1};
};

}  // namespace engine
