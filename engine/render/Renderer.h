#pragma once
// The world's rendering system (world.GetSystem<Renderer>()): it knows the enabled cameras, lights,
// renderers, particle effects and trails, advances the effects every frame, and sends each
// camera's view to its device, then the 2D overlay and the immediate-mode GUI pass.
//
// Without a device (headless runs and tests) effects and trails still advance the same way, the GUI
// pass still calls OnGUI, and nothing is drawn. A window's GL device is set with SetDevice. The
// renderer installs itself as the world's GUI driver when it is made.

#include <memory>
#include <vector>

#include "engine/render/DrawCorrections.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderView.h"
#include "engine/scene/DrawPoses.h"
#include "engine/scene/World.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class SpriteRenderer;
class TextMesh;
class ParticleSystem;
class RenderFollow;
class TrailRenderer;

class Renderer final : public WorldSystem {
public:
    explicit Renderer(World& world);
    ~Renderer() override;

    // The device frames go to; null goes back to the headless device. The renderer keeps only a
    // weak hold: when the device goes (its window closed), rendering turns headless.
    void SetDevice(const std::shared_ptr<RenderDevice>& device);
    RenderDevice& device() const;
    // The device set with SetDevice while it lives, else null.
    std::shared_ptr<RenderDevice> attachedDevice() const { return m_device.lock(); }
    bool drawsPixels() const { return device().drawsPixels(); }

    // The screen-space list the UI fills each frame; drawn over the 3D scene, emptied after the frame.
    DrawList2D& overlay() { return m_overlay; }
    // Shifts the 3D picture by this many pixels (the simulated vibration's shake of the view).
    void SetViewOffset(glm::vec2 pixels) { m_viewOffset = pixels; }
    // A short knock of the 3D picture for a hit the player should feel: it shakes by up to `shake` of
    // the screen's height and zooms in by `zoom` (0.05: 5 %), both dying away over `seconds` of game
    // time. A punch while another runs takes over if it is the stronger at that moment. The overlay
    // and the screens stay still; nothing in the scene moves.
    struct Punch {
        float shake = 0.01f;
        float zoom = 0.0f;
        float seconds = 0.25f;
    };
    void PunchView(const Punch& punch);
    // The shift (pixels) and zoom the punch gives a view of this size now.
    glm::vec2 PunchOffset(glm::ivec2 drawableSize) const;
    float PunchZoom() const;
    // Drawn after the overlay, over everything the game shows (the simulated phone's ad overlays).
    DrawList2D& topmost() { return m_topmost; }

    // A debug line in world space, drawn by every camera for `duration` seconds of game time (0: the
    // next frame drawn), over everything when depthTest is false.
    void DrawLine(const glm::vec3& from, const glm::vec3& to, const Color& color, float duration = 0,
                  bool depthTest = true);

    // Batches that share a mesh and material are drawn with one instanced call (on by default);
    // off, every object is its own draw call.
    void SetInstancing(bool on) { m_instancing = on; }
    bool instancing() const { return m_instancing; }

    // Moving rigid bodies, what is under them and what follows them (RenderFollow) are drawn between
    // the bodies' last two physics steps, by the share of the next step the frame clock has reached
    // (on by default); off, everything is drawn where it stands. Only the picture changes.
    void SetInterpolation(bool on) { m_interpolation = on; }
    bool interpolation() const { return m_interpolation; }
    // Works out where things are drawn this frame, as above. Render does it before it draws pixels;
    // a test that builds views by itself calls it first.
    void CollectDrawCorrections();
    const DrawCorrections& drawCorrections() const { return m_corrections; }

    // Cameras in draw order (lowest depth first); the first is the main camera.
    std::vector<Camera*> cameras() const;
    Camera* mainCamera() const;
    Light* mainLight() const { return m_lights.empty() ? nullptr : m_lights.front(); }

    // Figures of the last frame drawn.
    struct Stats {
        int views = 0;
        int instances = 0;  // meshes and sprites drawn
        int batches = 0;
        int particles = 0;
        int drawCalls = 0;  // as the device counted them
    };
    const Stats& stats() const { return m_stats; }

    // Builds what one camera sees, as the device receives it (also for tests).
    void BuildView(const Camera& camera, glm::ivec2 drawableSize, RenderView& view);

    // Registration (components do this in OnEnable and OnDisable).
    void Add(Camera* c) { AddTo(m_cameras, c); }
    void Remove(Camera* c) { RemoveFrom(m_cameras, c); }
    void Add(Light* c) { AddTo(m_lights, c); }
    void Remove(Light* c) { RemoveFrom(m_lights, c); }
    void Add(MeshRenderer* c) { AddTo(m_meshes, c); }
    void Remove(MeshRenderer* c) { RemoveFrom(m_meshes, c); }
    void Add(SpriteRenderer* c) { AddTo(m_sprites, c); }
    void Remove(SpriteRenderer* c) { RemoveFrom(m_sprites, c); }
    void Add(TextMesh* c) { AddTo(m_texts, c); }
    void Remove(TextMesh* c) { RemoveFrom(m_texts, c); }
    void Add(ParticleSystem* c) { AddTo(m_particles, c); }
    void Remove(ParticleSystem* c) { RemoveFrom(m_particles, c); }
    void Add(TrailRenderer* c) { AddTo(m_trails, c); }
    void Remove(TrailRenderer* c) { RemoveFrom(m_trails, c); }
    // The live particles of an effect whose object is going, drawn on until they die (see
    // ParticleSystem::outliveObject).
    void KeepParticles(const ParticleSystem& effect);
    void Add(RenderFollow* c) { AddTo(m_follows, c); }
    void Remove(RenderFollow* c) { RemoveFrom(m_follows, c); }

    void Render() override;
    void EndFrame() override;

private:
    template <class T>
    static void AddTo(std::vector<T*>& list, T* c) {
        for (T* t : list)
            if (t == c) return;
        list.push_back(c);
    }
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T* c) {
        std::erase(list, c);
    }
    void GuiPass(const std::function<void()>& drawAll);

    // Particles of a destroyed effect, with what they need to move and be drawn.
    struct LeftParticles {
        std::vector<ParticleSystem::Particle> particles;
        Color startColor, endColor;
        float endSize = 1;
        float gravityModifier = 0;
        float drag = 0;
        std::shared_ptr<Texture> texture;
        bool additive = false;
        int layer = 0;
    };
    struct Line {
        WorldVertex a, b;
        double expires;
        bool depthTest;
        bool drawn;
    };

    World& m_world;
    std::weak_ptr<RenderDevice> m_device;
    std::unique_ptr<RenderDevice> m_headless;
    std::vector<Camera*> m_cameras;
    std::vector<Light*> m_lights;
    std::vector<MeshRenderer*> m_meshes;
    std::vector<SpriteRenderer*> m_sprites;
    std::vector<TextMesh*> m_texts;
    std::vector<ParticleSystem*> m_particles;
    std::vector<TrailRenderer*> m_trails;
    std::vector<RenderFollow*> m_follows;
    std::vector<LeftParticles> m_leftParticles;
    std::vector<Line> m_lines;
    DrawList2D m_overlay;
    DrawList2D m_topmost;
    glm::vec2 m_viewOffset{0.0f};
    Punch m_punch{0, 0, 0};
    double m_punchStart = 0;
    RenderView m_view;
    Stats m_stats;
    bool m_instancing = true;
    bool m_interpolation = true;
    DrawPoses m_drawPoses;
    DrawCorrections m_corrections;
    bool m_frameOpen = false;
};

}  // namespace engine
