/*
 * Turns the registered scene components into one RenderView per camera and hands it to the current
 * device, or to a built-in headless device when none is attached. A frame runs in a fixed order:
 * Render advances effects and trails and draws the views, GuiPass adds the overlays and the GUI
 * and closes the device frame, and EndFrame empties the overlays and drops expired debug lines.
 * The corrections worked out at the start of Render are shared by simulation and BuildView, so
 * effects and objects agree on where things are drawn. BuildView culls, sorts and batches into
 * flat arrays that batches address by first index and count.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/io/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessRenderDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// DrawLine ignores further lines once this many are stored, which bounds memory when lines come in
// faster than they expire.
constexpr size_t kMaxDebugLines = 100000;

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// `t` is not clamped here, so a value outside 0 to 1 extrapolates past the two colours.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The six planes of a view-projection matrix, pointing inwards, normalised.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // glm stores matrices by column, so row i is gathered from component i of the four
        // columns.
        auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        // A clip-space point is inside when -w <= x <= w, and likewise for y and z. Since x is row
        // 0 times the point and w is row 3 times it, x + w >= 0 becomes a plane with the
        // coefficients row 3 + row 0. The pairs are x, y, z, lower bound first.
        planes[0] = row(3) + row(0);
        planes[1] = row(3) - row(0);
        planes[2] = row(3) + row(1);
        planes[3] = row(3) - row(1);
        planes[4] = row(3) + row(2);
        planes[5] = row(3) - row(2);
        for (glm::vec4& p : planes) {
            // Dividing by the normal's length makes the plane equation give a distance in world
            // units, which SphereVisible compares with a radius. A zero normal is left alone to
            // avoid dividing by zero.
            float len = glm::length(glm::vec3(p));
            if (len > 0) p /= len;
        }
    }
    // The test errs towards visible: a sphere is rejected when it lies wholly behind one plane, so
    // one just outside a corner of the frustum can still pass.
    bool SphereVisible(const glm::vec3& c, float r) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

bool InMask(const Camera& camera, const Component* c) {
    const int layer = c->gameObject()->layer();
    // The range check comes first because shifting by a negative or too large count is undefined.
    // Layer 3 passes when bit 3 of the mask (value 8) is set; a layer outside 0 to 31 is not
    // drawn.
    return layer >= 0 && layer < 32 && (camera.cullingMask >> layer) & 1u;
}

// Opaque or blended mesh draw before batching.
struct PendingMesh {
    const Mesh* mesh;
    const Texture* texture;
    bool lit, doubleSided, castShadows;
    float depth;
    MeshInstance instance;
    // Depth and instance data are left out because they may differ within one instanced draw.
    bool SameBatch(const PendingMesh& o) const {
        return mesh == o.mesh && texture == o.texture && lit == o.lit && doubleSided == o.doubleSided &&
               castShadows == o.castShadows;
    }
};

// A small sort key, so that meshes, particles, ribbons and text can be ordered together by depth
// without moving their data.
struct PendingBlend {
    float depth;
    BlendedDraw::Kind kind;
    uint32_t index;  // into the pending meshes, or the final batch lists for the other kinds
};

}  // namespace

Renderer::Renderer(World& world) : m_world(world), m_headless(std::make_unique<HeadlessRenderDevice>()) {
    // The callback captures `this`, so it must not outlive the renderer; the destructor takes it
    // out again.
    m_world.SetGuiDriver([this](const std::function<void()>& drawAll) { GuiPass(drawAll); });
}

Renderer::~Renderer() {
    m_world.SetGuiDriver(nullptr);
}

void Renderer::SetDevice(const std::shared_ptr<RenderDevice>& device) {
    m_device = device;
}

RenderDevice& Renderer::device() const {
    // The lock ends on return, so the reference does not keep the device alive: whoever owns the
    // device must hold it while the reference is in use.
    if (std::shared_ptr<RenderDevice> d = m_device.lock()) return *d;
    return *m_headless;
}

std::vector<Camera*> Renderer::cameras() const {
    std::vector<Camera*> sorted = m_cameras;
    // A stable sort keeps cameras of equal depth in the order they were registered.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return sorted;
}

Camera* Renderer::mainCamera() const {
    Camera* best = nullptr;
    // The strict comparison keeps the first registered camera on a tie, so the result matches the
    // first entry of cameras(). With no cameras it is null.
    for (Camera* c : m_cameras)
        if (!best || c->depth < best->depth) best = c;
    return best;
}

void Renderer::DrawLine(const glm::vec3& from, const glm::vec3& to, const Color& color, float duration,
                        bool depthTest) {
    if (m_lines.size() >= kMaxDebugLines) return;
    const uint32_t c = PackColor(color);
    // A negative, infinite or NaN duration counts as 0. An infinite or NaN expiry would fail the
    // `expires <= now` test in EndFrame, and the line would stay for good.
    const double expires = Time::timeAsDouble() + std::max(0.0f, std::isfinite(duration) ? duration : 0.0f);
    m_lines.push_back({{from, {0, 0}, c}, {to, {1, 0}, c}, expires, depthTest, false});
}

namespace {

// How much of a punch is left `t` seconds into it: falling fast, then gently, to zero.
float PunchLeft(const Renderer::Punch& p, double t) {
    // Written as `!(seconds > 0)` so that NaN is turned away along with zero and negative lengths.
    if (!(p.seconds > 0) || t < 0 || t >= p.seconds) return 0;
    // The square gives the fast start. With seconds = 0.25 and t = 0.125, k is 0.5 and a quarter
    // of the punch is left.
    const float k = 1 - static_cast<float>(t) / p.seconds;
    return k * k;
}

}  // namespace

void Renderer::PunchView(const Punch& punch) {
    if (!(punch.seconds > 0) || !std::isfinite(punch.shake + punch.zoom)) return;
    const double now = Time::timeAsDouble();
    const float left = PunchLeft(m_punch, now - m_punchStart);
    // Shake counts four times so that it can be weighed against zoom. A running shake of 0.01
    // weighs 0.04 at its start and holds off a new zoom of 0.02; halfway through it weighs 0.01
    // and gives way. A tie goes to the new punch.
    if (left * std::max(m_punch.shake * 4, m_punch.zoom) > std::max(punch.shake * 4, punch.zoom)) return;
    m_punch = punch;
    m_punchStart = now;
}

glm::vec2 Renderer::PunchOffset(glm::ivec2 drawableSize) const {
    const double t = Time::timeAsDouble() - m_punchStart;
    const float left = PunchLeft(m_punch, t);
    if (left <= 0 || m_punch.shake == 0) return glm::vec2(0.0f);
    // Two shakes a little apart in frequency, so the picture wanders rather than swings on a line.
    const float a = m_punch.shake * left * static_cast<float>(drawableSize.y);
    // One full turn per second, so the factors below are 19 and 23 swings a second.
    const float w = 2 * 3.14159265f * static_cast<float>(t);
    // At t = 0 the sine is 0 and the cosine 1, so a punch starts with a vertical jump: shake 0.01
    // on a picture 1000 pixels high gives (0, 8).
    return {a * std::sin(w * 19.0f), a * 0.8f * std::cos(w * 23.0f)};
}

float Renderer::PunchZoom() const {
    // Gives exactly 1 when no punch is running, which BuildView uses to skip the scaling. A zoom
    // of 0.05 with a quarter left gives 1.0125.
    return 1 + m_punch.zoom * PunchLeft(m_punch, Time::timeAsDouble() - m_punchStart);
}

// Copies what BuildView and Render need later, since the effect and its object will be gone by
// then. The shared texture pointer keeps the texture alive for as long as the particles are.
void Renderer::KeepParticles(const ParticleSystem& effect) {
    LeftParticles left;
    left.particles = effect.particles();
    left.startColor = effect.startColor;
    left.endColor = effect.endColor;
    left.endSize = effect.endSize;
    left.gravityModifier = effect.gravityModifier;
    left.drag = effect.drag;
    left.texture = effect.texture.shared();
    left.additive = effect.additive();
    left.layer = effect.gameObject()->layer();
    m_leftParticles.push_back(std::move(left));
}

void Renderer::CollectDrawCorrections() {
    if (!m_interpolation) {
        // Empty corrections make every lookup fall back to the object's own transform, so stale
        // ones must not stay behind when interpolation is switched off.
        m_corrections.Clear();
        return;
    }
    m_world.CollectDrawPoses(m_drawPoses);
    m_corrections.Build(m_drawPoses, m_follows);
}

void Renderer::Render() {
    RenderDevice& d = device();
    // Nobody sees a headless frame: there things are simulated where they stand.
    if (d.drawsPixels()) {
        CollectDrawCorrections();
    } else {
        // Drops what an earlier drawn frame left, for instance when the window has closed since.
        m_corrections.Clear();
    }
    const float dt = Time::deltaTime();
    const float scale = QualitySettings::particleScale();
    for (ParticleSystem* ps : m_particles) {
        // An effect on a corrected object is simulated from the matrix it is drawn with, the same
        // one BuildView uses to place it.
        if (m_corrections.Find(ps->transform())) {
            ps->Simulate(dt, scale, m_corrections.DrawnMatrix(ps->transform()));
        } else {
            ps->Simulate(dt, scale);
        }
    }
    // Must follow the corrections: BuildView ends an emitting trail at the same drawn position, so
    // samples and live end lie on one path.
    for (TrailRenderer* t : m_trails)
        t->Sample(Time::timeAsDouble(), m_corrections.DrawnPosition(t->transform()));
    for (LeftParticles& left : m_leftParticles)
        ParticleSystem::Advance(left.particles, std::max(0.0f, dt), {0, -9.81f * left.gravityModifier, 0},
                                left.drag);
    std::erase_if(m_leftParticles, [](const LeftParticles& left) { return left.particles.empty(); });
    // Cleared on headless frames too, where the particle count alone is filled in. GuiPass adds
    // drawCalls later.
    m_stats = {};
    for (ParticleSystem* ps : m_particles)
        m_stats.particles += ps->particleCount();
    for (const LeftParticles& left : m_leftParticles)
        m_stats.particles += static_cast<int>(left.particles.size());
    if (!d.drawsPixels()) return;
    d.BeginFrame();
    // Tells GuiPass that a device frame is waiting to be finished. Headless frames return above
    // and leave it false.
    m_frameOpen = true;
    const glm::ivec2 size = d.drawableSize();
    for (Camera* camera : cameras()) {
        // m_view is reused for the next camera, so it has to be drawn before the loop goes round.
        BuildView(*camera, size, m_view);
        d.DrawView(m_view);
        ++m_stats.views;
        m_stats.batches += static_cast<int>(m_view.opaque.size() + m_view.blendedMeshes.size());
        m_stats.instances += static_cast<int>(m_view.instances.size());
    }
    // Set here and not in BuildView, so building a view by itself does not use up the lines.
    for (Line& line : m_lines)
        line.drawn = true;
}

void Renderer::GuiPass(const std::function<void()>& drawAll) {
    RenderDevice& d = device();
    // The overlays need an open frame, but the GUI callback below runs either way, so OnGUI also
    // works headless.
    if (m_frameOpen) {
        d.DrawOverlay(m_overlay);
        if (!m_topmost.empty()) d.DrawOverlay(m_topmost);
    }
    d.GuiPass(drawAll);
    if (m_frameOpen) {
        d.EndFrame();
        // Read before the frame flag is cleared; without an open frame the count stays at the zero
        // Render set.
        m_stats.drawCalls = d.drawCalls();
        m_frameOpen = false;
    }
}

void Renderer::EndFrame() {
    // Emptied headless as well, or lists filled each frame would grow without end.
    m_overlay.Clear();
    m_topmost.Clear();
    const double now = Time::timeAsDouble();
    const bool headless = !drawsPixels();
    // A line with duration 0 has already expired when it is added, so it is the `drawn` flag that
    // holds it until a frame has shown it. Headless frames draw no lines, so there time alone
    // decides.
    std::erase_if(m_lines, [&](const Line& l) { return (l.drawn || headless) && l.expires <= now; });
}

// Uses the corrections as they stand, so they must be up to date for this frame. The caller's view
// is emptied first and can be reused.
void Renderer::BuildView(const Camera& camera, glm::ivec2 drawableSize, RenderView& view) {
    view.Clear();
    view.instancing = m_instancing;
    const Transform* ct = camera.transform();
    const float aspect =
        static_cast<float>(std::max(1, drawableSize.x)) / static_cast<float>(std::max(1, drawableSize.y));
    view.view = camera.viewMatrix();
    const glm::mat4* cameraMove = m_corrections.Find(ct);
    // The corrected camera matrix is move * C, and its inverse is inverse(C) * inverse(move),
    // hence the multiplication on the right.
    if (cameraMove) view.view = view.view * glm::inverse(*cameraMove);
    view.projection = camera.projectionMatrix(aspect);
    const glm::vec2 shift = m_viewOffset + PunchOffset(drawableSize);
    const float zoom = PunchZoom();
    // Multiplied on the left, so it acts after projection and enlarges the picture about its
    // centre.
    if (zoom != 1) view.projection = glm::scale(glm::mat4(1.0f), glm::vec3(zoom, zoom, 1)) * view.projection;
    if (shift != glm::vec2(0.0f) && drawableSize.x > 0 && drawableSize.y > 0) {
        // A shift of the finished picture, in pixels (the simulated vibration and the punches shake it).
        glm::vec2 ndc = 2.0f * shift / glm::vec2(drawableSize);
        // The translation is scaled by clip w and so survives the perspective divide as an even
        // shift: 10 pixels on a width of 1000 become 0.02 of the 2-unit range. It comes after the
        // zoom, which therefore does not enlarge it.
        view.projection = glm::translate(glm::mat4(1.0f), glm::vec3(ndc, 0.0f)) * view.projection;
    }
    view.cameraPosition = ct->position();
    view.cameraRight = ct->right();
    view.cameraUp = ct->up();
    glm::vec3 forward = ct->forward();
    if (cameraMove) {
        // Directions take the rotation part alone; the position below goes through the full matrix
        // with w = 1.
        const glm::mat3 turn(*cameraMove);
        view.cameraPosition = glm::vec3(*cameraMove * glm::vec4(view.cameraPosition, 1.0f));
        view.cameraRight = turn * view.cameraRight;
        view.cameraUp = turn * view.cameraUp;
        forward = turn * forward;
    }
    view.nearClip = camera.nearClipPlane();
    view.farClip = camera.farClipPlane();
    view.clear = camera.clearFlags();
    view.background = camera.backgroundColor();
    view.skyTop = camera.skyTop;
    view.skyHorizon = camera.skyHorizon;
    view.skyBottom = camera.skyBottom;
    const glm::vec3 eye = view.cameraPosition;
    // Signed distance along the view direction, positive in front. It relies on the corrected eye
    // and forward, so it must stay below the block that adjusts them.
    auto depthOf = [&](const glm::vec3& p) { return glm::dot(p - eye, forward); };

    if (const Light* light = mainLight()) {
        view.lightDirection = glm::normalize(light->direction());
        view.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                           light->color.b * light->intensity, 1};
        view.ambientSky = light->ambientSky;
        view.ambientGround = light->ambientGround;
        view.shadows = QualitySettings::shadows() && light->shadows;
    } else {
        view.lightDirection = glm::normalize(glm::vec3(0.4f, -0.75f, 0.55f));
        view.lightColor = {Light::kDefaultIntensity, Light::kDefaultIntensity, Light::kDefaultIntensity, 1};
        view.ambientSky = Light::kDefaultAmbientSky;
        view.ambientGround = Light::kDefaultAmbientGround;
        view.shadows = false;
    }

    // Taken from the final matrices, with zoom, shift and camera correction in them, so culling
    // matches the picture shown.
    const Frustum frustum(view.projection * view.view);
    std::vector<PendingMesh> opaque, blendedMeshes;
    std::vector<PendingBlend> blended;

    for (const MeshRenderer* mr : m_meshes) {
        if (!mr->visible() || !mr->mesh() || !InMask(camera, mr)) continue;
        const Mesh& mesh = *mr->drawnMesh();
        // Most objects are drawn where they stand: their matrix is used as it is, not copied.
        glm::mat4 drawn;
        // `model` may refer to `drawn`, which is why that matrix is declared outside the
        // expression and lives as long as the loop body.
        const glm::mat4* move = m_corrections.Find(mr->transform());
        const glm::mat4& model = move ? (drawn = *move * mr->transform()->localToWorldMatrix())
                                      : mr->transform()->localToWorldMatrix();
        const glm::vec3 center = glm::vec3(model * glm::vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1.0f));
        // The column lengths are the scale along each axis. Using the largest keeps the sphere
        // around an unevenly scaled mesh: a unit cube has half a diagonal of 0.87, and scaled by
        // (1, 2, 1) gets a radius of 1.73.
        const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
        const float radius = glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f * scale;
        if (!frustum.SphereVisible(center, radius)) continue;
        PendingMesh p{&mesh,
                      mr->texture(),
                      mr->lit,
                      mr->doubleSided,
                      mr->castShadows,
                      depthOf(center),
                      {model, ToVec(mr->color()), {mr->offset.x, mr->offset.y, mr->tiling.x, mr->tiling.y}}};
        // The index is the list's size before the push, so the sort entry must be added before the
        // mesh.
        if (mr->isTransparent()) {
            blended.push_back(
                {p.depth, BlendedDraw::Kind::Mesh, static_cast<uint32_t>(blendedMeshes.size())});
            blendedMeshes.push_back(p);
        } else {
            opaque.push_back(p);
        }
    }

    const Mesh* quad = Mesh::Primitive(PrimitiveType::Quad).get();
    for (const SpriteRenderer* sr : m_sprites) {
        const Sprite* sprite = sr->sprite.get();
        if (!sprite || !InMask(camera, sr)) continue;
        // World units: 100 pixels at 50 pixels per unit make 2 units.
        const glm::vec2 size = sprite->size() / sprite->pixelsPerUnit();
        // Moves the quad so that the pivot lands on the object's origin. A pivot of (0.5, 0) on a
        // sprite 2 units high shifts it up by 1.
        const glm::vec2 shift = (glm::vec2(0.5f) - sprite->pivot()) * size;
        // Read from right to left: size and flip, then the pivot shift, then the world. As the
        // flip comes before the shift, the picture mirrors about its own centre and stays in
        // place.
        glm::mat4 model = m_corrections.DrawnMatrix(sr->transform()) *
                          glm::translate(glm::mat4(1.0f), glm::vec3(shift, 0)) *
                          glm::scale(glm::mat4(1.0f), glm::vec3(size.x * (sr->flipX ? -1 : 1),
                                                                size.y * (sr->flipY ? -1 : 1), 1));
        const glm::vec3 center(model[3]);
        // Half the diagonal of a unit square is 0.7071, rounded up and applied to the longer side.
        const float radius =
            0.71f * std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])));
        if (!frustum.SphereVisible(center, radius)) continue;
        const Rect uv = sprite->uvRect();
        // Unlit, double-sided, casting no shadow. A flip along one axis reverses the winding, so a
        // single-sided quad could vanish.
        PendingMesh p{quad,
                      sprite->texture(),
                      false,
                      true,
                      false,
                      depthOf(center),
                      {model, ToVec(sr->color), {uv.x, uv.y, uv.width, uv.height}}};
        blended.push_back({p.depth, BlendedDraw::Kind::Mesh, static_cast<uint32_t>(blendedMeshes.size())});
        blendedMeshes.push_back(p);
    }

    // Opaque batches: by mesh and material, near to far inside a batch.
    std::stable_sort(opaque.begin(), opaque.end(), [](const PendingMesh& a, const PendingMesh& b) {
        // Compares the same fields as SameBatch, so equal materials end up side by side; a field
        // missing here would split batches. The pointer order has no meaning beyond grouping.
        // Depth comes last, so nearer objects can hide farther ones early.
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.lit != b.lit) return a.lit < b.lit;
        if (a.doubleSided != b.doubleSided) return a.doubleSided < b.doubleSided;
        if (a.castShadows != b.castShadows) return a.castShadows < b.castShadows;
        return a.depth < b.depth;
    });
    for (size_t i = 0; i < opaque.size(); ++i) {
        const PendingMesh& p = opaque[i];
        // A batch opens at the current end of the instances with count 0 and grows below. Meshes
        // A, A, B give {first 0, count 2} and {first 2, count 1}.
        if (i == 0 || !p.SameBatch(opaque[i - 1])) {
            view.opaque.push_back({p.mesh, p.texture, p.lit, p.doubleSided, p.castShadows,
                                   static_cast<uint32_t>(view.instances.size()), 0});
        }
        view.instances.push_back(p.instance);
        ++view.opaque.back().count;
    }

    for (const ParticleSystem* ps : m_particles) {
        if (ps->particles().empty() || !InMask(camera, ps)) continue;
        const glm::mat4 toWorld = m_corrections.DrawnMatrix(ps->transform());
        ParticleBatch batch;
        batch.texture = ps->texture ? ps->texture.get() : Texture::SoftDot().get();
        batch.additive = ps->additive();
        batch.first = static_cast<uint32_t>(view.particles.size());
        for (const ParticleSystem::Particle& p : ps->particles()) {
            // World-space particles are already placed; the others still follow their object.
            glm::vec3 pos = ps->worldSpace() ? p.position : glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
            view.particles.push_back(
                {glm::vec4(pos, ps->SizeAt(p)), ToVec(ps->ColorAt(p)), glm::radians(p.rotation)});
        }
        batch.count = static_cast<uint32_t>(view.particles.size()) - batch.first;
        // The effect is sorted as a whole by its object's position; its particles keep their
        // stored order.
        blended.push_back({depthOf(glm::vec3(toWorld[3])), BlendedDraw::Kind::Particles,
                           static_cast<uint32_t>(view.particleBatches.size())});
        view.particleBatches.push_back(batch);
    }

    for (const LeftParticles& left : m_leftParticles) {
        // The same rule as InMask, applied to the saved layer because no component is left to ask.
        if (left.layer < 0 || left.layer >= 32 || !((camera.cullingMask >> left.layer) & 1u)) continue;
        ParticleBatch batch;
        batch.texture = left.texture ? left.texture.get() : Texture::SoftDot().get();
        batch.additive = left.additive;
        batch.first = static_cast<uint32_t>(view.particles.size());
        glm::vec3 centre(0.0f);
        for (const ParticleSystem::Particle& p : left.particles) {
            const float t = p.age / p.lifetime;
            // Size runs from 1 to endSize times the original: with endSize 0.5, a particle halfway
            // through its life is drawn at 0.75.
            view.particles.push_back({glm::vec4(p.position, p.size * (1 + (left.endSize - 1) * t)),
                                      ToVec(Lerp(left.startColor, left.endColor, t)),
                                      glm::radians(p.rotation)});
            centre += p.position;
        }
        batch.count = static_cast<uint32_t>(view.particles.size()) - batch.first;
        // With no transform left, the average position stands in for the sorting depth. The max
        // avoids dividing by zero for an empty list.
        centre /= static_cast<float>(std::max<size_t>(1, left.particles.size()));
        blended.push_back({depthOf(centre), BlendedDraw::Kind::Particles,
                           static_cast<uint32_t>(view.particleBatches.size())});
        view.particleBatches.push_back(batch);
    }

    const double now = Time::timeAsDouble();
    for (TrailRenderer* tr : m_trails) {
        if (!InMask(camera, tr)) continue;
        std::vector<TrailRenderer::Point> pts = tr->points();
        // The live end goes into the copy, so the ribbon reaches the object between samples and
        // the trail's own points stay as they are.
        if (tr->emitting) pts.push_back({m_corrections.DrawnPosition(tr->transform()), now});
        // One point makes no segment, and the division by n - 1 below needs at least two.
        if (pts.size() < 2) continue;
        RibbonBatch batch;
        batch.texture = tr->texture ? tr->texture.get() : nullptr;
        batch.additive = tr->additive();
        batch.first = static_cast<uint32_t>(view.ribbonVertices.size());
        const size_t n = pts.size();
        glm::vec3 lastSide(0.0f);
        std::vector<WorldVertex> edge(2 * n);
        for (size_t i = 0; i < n; ++i) {
            const glm::vec3 p = pts[i].position;
            // Runs from the previous point to the next, which smooths corners; at the two ends the
            // point itself replaces the missing neighbour.
            const glm::vec3 tangent = pts[std::min(i + 1, n - 1)].position - pts[i > 0 ? i - 1 : 0].position;
            // At right angles to both the trail and the line to the eye, so the ribbon turns its
            // flat side to this camera.
            glm::vec3 side = glm::cross(tangent, eye - p);
            const float len = glm::length(side);
            // The cross product vanishes where points coincide or the trail runs straight at the
            // eye. The last good side is then reused; at the first point that is zero, which
            // pinches the ribbon there.
            side = len > 1e-9f ? side / len : lastSide;
            lastSide = side;
            // Share of the trail's life used up: with time = 2, a point 0.5 seconds old gives
            // 0.25, so a width going from 0.4 to 0 is 0.3 there. A time of 0 or less keeps the
            // start look.
            const float age = tr->time > 0 ? static_cast<float>((now - pts[i].time) / tr->time) : 0.0f;
            const float u = std::clamp(age, 0.0f, 1.0f);
            const float width = tr->startWidth + (tr->endWidth - tr->startWidth) * u;
            const uint32_t color = PackColor(Lerp(tr->startColor, tr->endColor, u));
            const float along = static_cast<float>(i) / static_cast<float>(n - 1);
            edge[2 * i] = {p - side * (width * 0.5f), {along, 0}, color};
            edge[2 * i + 1] = {p + side * (width * 0.5f), {along, 1}, color};
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            const WorldVertex &l0 = edge[2 * i], &r0 = edge[2 * i + 1], &l1 = edge[2 * i + 2],
                              &r1 = edge[2 * i + 3];
            // Two separate triangles per segment, 6 * (n - 1) vertices in all, so ribbons can
            // share one array without being joined.
            view.ribbonVertices.insert(view.ribbonVertices.end(), {l0, r0, r1, l0, r1, l1});
        }
        batch.count = static_cast<uint32_t>(view.ribbonVertices.size()) - batch.first;
        blended.push_back({depthOf(pts.back().position), BlendedDraw::Kind::Ribbon,
                           static_cast<uint32_t>(view.ribbons.size())});
        view.ribbons.push_back(batch);
    }

    for (TextMesh* tm : m_texts) {
        if (!InMask(camera, tm)) continue;
        float unitsPerPixel = 1;
        // Also sets the scale that turns the list's pixel coordinates into world units. Null means
        // there is nothing to draw.
        const DrawList2D* list = tm->Geometry(&unitsPerPixel);
        if (!list) continue;
        const glm::mat4 model = m_corrections.DrawnMatrix(tm->transform()) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(unitsPerPixel, unitsPerPixel, 1));
        blended.push_back({depthOf(glm::vec3(model[3])), BlendedDraw::Kind::Text,
                           static_cast<uint32_t>(view.texts.size())});
        view.texts.push_back({model, list});
    }

    // Blended draws back to front; neighbouring meshes of one material share a batch.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const PendingBlend& a, const PendingBlend& b) { return a.depth > b.depth; });
    const PendingMesh* previous = nullptr;
    for (const PendingBlend& b : blended) {
        if (b.kind != BlendedDraw::Kind::Mesh) {
            view.blended.push_back({b.kind, b.index});
            // Something else is drawn in between, so the next mesh must open a new batch; joining
            // it to the earlier one would break the back-to-front order.
            previous = nullptr;
            continue;
        }
        const PendingMesh& p = blendedMeshes[b.index];
        if (!previous || !p.SameBatch(*previous)) {
            view.blended.push_back(
                {BlendedDraw::Kind::Mesh, static_cast<uint32_t>(view.blendedMeshes.size())});
            view.blendedMeshes.push_back({p.mesh, p.texture, p.lit, p.doubleSided, p.castShadows,
                                          static_cast<uint32_t>(view.instances.size()), 0});
        }
        // Appended after the opaque instances in the same array, so `first` counts from the start
        // of both.
        view.instances.push_back(p.instance);
        ++view.blendedMeshes.back().count;
        previous = &p;
    }

    for (const Line& line : m_lines) {
        // Two vertices per line, sorted into depth-tested lines and those drawn over everything.
        auto& out = line.depthTest ? view.lines : view.linesOnTop;
        out.push_back(line.a);
        out.push_back(line.b);
    }
}

}  // namespace engine
