/*
 * Turns a camera's settings and its Transform into view and projection matrices, and converts
 * points between world and screen. Loaded settings pass through AfterFieldsLoaded, which brings
 * them into range with the same checks as the setters. Enabling registers the camera with the
 * world's Renderer, which main() asks for the main one; disabling takes it out again.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/io/Log.h"
#include "engine/io/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

ENGINE_COMPONENT(Camera);

namespace {

bool ParseClear(const std::string& name, CameraClear* out) {
    static const std::pair<const char*, CameraClear> kNames[] = {{"Sky", CameraClear::Sky},
                                                                 {"SolidColor", CameraClear::SolidColor},
                                                                 {"DepthOnly", CameraClear::DepthOnly},
                                                                 {"Nothing", CameraClear::Nothing}};
    for (auto& [n, v] : kNames) {
        if (name == n) {
            *out = v;
            return true;
        }
    }
    return false;
}

const char* ClearName(CameraClear c) {
    switch (c) {
        case CameraClear::Sky:
            return "Sky";
        case CameraClear::SolidColor:
            return "SolidColor";
        case CameraClear::DepthOnly:
            return "DepthOnly";
        case CameraClear::Nothing:
            return "Nothing";
    }
    return "Sky";
}

float ClampFov(float degrees) {
    // std::clamp would let NaN through, so non-finite values are replaced first.
    if (!std::isfinite(degrees)) return 60.0f;
    return std::clamp(degrees, Camera::kMinFieldOfView, Camera::kMaxFieldOfView);
}

}  // namespace

void Camera::SetFieldOfView(float degrees) {
    m_fieldOfView = ClampFov(degrees);
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    m_near = std::isfinite(nearPlane) ? std::max(nearPlane, kMinNearClip) : 0.3f;
    // Far is kept beyond near, since equal planes would make the projection divide by zero: with
    // near 0.3, far is at least 0.3013.
    m_far = std::isfinite(farPlane) ? std::max(farPlane, m_near * 1.001f + 0.001f) : 1000.0f;
}

void Camera::SetClearFlags(CameraClear clear) {
    m_clear = clear;
    // The name is kept in step because AfterFieldsLoaded parses it back into the mode.
    m_clearName = ClearName(clear);
}

void Camera::AfterFieldsLoaded() {
    m_fieldOfView = ClampFov(m_fieldOfView);
    SetClipPlanes(m_near, m_far);
    if (!ParseClear(m_clearName, &m_clear)) {
        Log::Error("camera clear mode \"" + m_clearName +
                   "\" is not Sky, SolidColor, DepthOnly or Nothing; using Sky");
        SetClearFlags(CameraClear::Sky);
    }
    // Written as a negated test so that NaN is replaced too.
    if (!(orthographicSize > 0)) orthographicSize = 5;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

glm::mat4 Camera::viewMatrix() const {
    const Transform* t = transform();
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    // Engine eye space looks along +z; GL's looks along -z. Mirroring z here is the only place the
    // two frames meet: meshes wound clockwise in the engine come out counter-clockwise in GL.
    const glm::mat4 toGl = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
    return toGl * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix(float aspectRatio) const {
    if (!(aspectRatio > 0) || !std::isfinite(aspectRatio)) aspectRatio = 1;
    if (orthographic) {
        float h = orthographicSize, w = h * aspectRatio;
        return glm::ortho(-w, w, -h, h, m_near, m_far);
    }
    return glm::perspective(glm::radians(ClampFov(m_fieldOfView)), aspectRatio, m_near, m_far);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec4 clip = projectionMatrix() * viewMatrix() * glm::vec4(world, 1.0f);
    // Clip w is 0 for a point level with a perspective camera, so a tiny value stands in to avoid
    // dividing by zero.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    glm::vec2 ndc(clip.x / w, clip.y / w);
    const Transform* t = transform();
    // z is the distance along the camera's forward axis in world units, not a depth-buffer value,
    // so the result can go straight back into ScreenToWorldPoint.
    float z = glm::dot(world - t->position(), t->forward());
    return {(ndc.x + 1) * 0.5f * Screen::width(), (ndc.y + 1) * 0.5f * Screen::height(), z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Transform* t = transform();
    glm::vec2 ndc(screen.x / Screen::width() * 2 - 1, screen.y / Screen::height() * 2 - 1);
    float halfH = orthographic ? orthographicSize : std::tan(glm::radians(ClampFov(m_fieldOfView)) * 0.5f);
    float halfW = halfH * aspect();
    // In perspective, the offset on the plane one unit ahead is scaled by depth: at 90 degrees
    // halfH is 1, so at z 5 the top edge is 5 up. Orthographic offsets do not depend on z.
    glm::vec3 local = orthographic ? glm::vec3(ndc.x * halfW, ndc.y * halfH, screen.z)
                                   : glm::vec3(ndc.x * halfW, ndc.y * halfH, 1.0f) * screen.z;
    return t->position() + t->rotation() * local;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    // Two points under the same pixel, one unit apart in depth, give the direction; the ray starts
    // on the near plane.
    glm::vec3 a = ScreenToWorldPoint({screen, m_near});
    glm::vec3 b = ScreenToWorldPoint({screen, m_near + 1.0f});
    return {a, glm::normalize(b - a)};
}

Camera* Camera::main() {
    World* world = World::Current();
    Renderer* renderer = world ? world->FindSystem<Renderer>() : nullptr;
    return renderer ? renderer->mainCamera() : nullptr;
}

void Camera::OnEnable() {
    world()->GetSystem<Renderer>().Add(this);
}
void Camera::OnDisable() {
    // The camera may be disabled when the world has no Renderer, so the lookup is checked.
    if (Renderer* r = world()->FindSystem<Renderer>()) r->Remove(this);
}

}  // namespace engine
