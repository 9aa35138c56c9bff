#pragma once
// The scene and its frame loop. The world owns every live object and component, runs their hooks in
// the engine's fixed order, and hosts the systems (physics, rendering, animation) that other engine
// modules attach.
//
// One frame (Tick): the clocks advance; queued input is applied; asynchronous loads requested earlier
// complete; pending starts; the fixed physics steps (0.02 s each, from an integer accumulator, each preceded
// by pending starts); the systems' before-update pass (the UI's pointer events); pending starts; the
// per-frame updates; animators and tweens; routines; the after-update pass; rendering and the immediate-mode
// GUI pass; end-of-frame routines; deferred destruction.
//
// While the application is paused (its window lost focus, or something covers the app, such as a
// full-screen ad), the game stands still: a frame then runs only the clocks (game time does not
// advance), the input, the frame-start hook, rendering and the immediate-mode GUI pass (so the window
// keeps its picture) and deferred destruction; the systems hold what they run (the sound, for one).
// A frame keeps the pause state it started with: a pause asked for during a frame holds from the next.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Routine.h"

namespace engine {

class Template;
class World;

// A module's per-world part (physics world, renderer, animation driver). Made on first use.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    // Runs once a frame after the input and the fixed steps, before the per-frame updates (the UI's
    // pointer events go out here, so that the updates of the same frame see its taps).
    virtual void BeforeUpdate() {}
    virtual void Animate(float /*dt*/) {}
    virtual void Render() {}
    // Runs at the end of the frame, after deferred destruction.
    virtual void EndFrame() {}
    // The application was paused or resumed (after the behaviours' hooks).
    virtual void ApplicationPause(bool /*paused*/) {}
    // The system's part of World::Validate: appends one line for each broken invariant.
    virtual void Validate(std::vector<std::string>& /*problems*/) const {}
};

// Objects made outside the world (a loaded template, a tree being built), owned until adopted.
struct ObjectTree {
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<GameObject*> roots;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the running game lives in (the last one made that is still alive).
    static World* Current();

    // ---- Objects ----
    GameObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Clones an object or template tree into the world. With worldPositionStays the clone keeps the
    // source's world placement, else the source's local placement under the new parent.
    GameObject* Instantiate(const GameObject& source, Transform* parent = nullptr,
                            bool worldPositionStays = true);
    GameObject* Instantiate(const GameObject& source, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const Template& source, Transform* parent = nullptr,
                            bool worldPositionStays = true);
    // Adds a tree built outside the world (the roots go under parent, or to the top).
    std::vector<GameObject*> Adopt(ObjectTree tree, Transform* parent = nullptr);

    // Deferred: removed at the end of the frame; its handles read as empty after that.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Removes at once (engine use and tests); hooks run as for a deferred destroy.
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    // "/UIRoot", "/UIRoot/TopCanvas" from the top; "Main" or "A/B" anywhere (the last names of
    // the object's path). Active objects only.
    GameObject* Find(std::string_view path) const;
    const std::vector<GameObject*>& roots() const { return m_roots; }
    size_t objectCount() const { return m_objects.size(); }

    // The first component of type T, roots in order and each depth first; unless includeInactive, the
    // first that is active and enabled (a disabled one does not hide a later one in the same tree).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* root : m_roots) {
            T* t = includeInactive ? root->GetComponentInChildren<T>(true) : FirstActiveAndEnabled<T>(*root);
            if (t) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* root : m_roots) {
            for (T* t : root->GetComponentsInChildren<T>(includeInactive))
                out.push_back(t);
        }
        return out;
    }

    // Replaces the scene: every top object not marked to survive is destroyed at once, then the
    // scene file "Scenes/NAME" is loaded. On failure the error is logged and returned, and nothing
    // of the new scene is left in the world.
    bool LoadScene(std::string_view resourcePath, std::string* error = nullptr);
    const std::string& sceneName() const { return m_sceneName; }

    // ---- Frame ----
    void Tick(double unscaledDelta, double realtime);
    // Runs Start on the behaviours that need it (the frame loop does this itself).
    void RunPendingStarts();
    // Destroys what Destroy has queued now rather than at the end of the frame. Safe inside a frame
    // (from an update, a message or a routine): nothing that queries the world sees those objects
    // already, and the update list keeps its gaps until the frame ends.
    void FlushDestroyed();
    // Pauses or resumes the application: the behaviours' OnApplicationPause hooks and the systems'
    // ApplicationPause run at once (only on a change); the game stands still from the next frame.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return m_paused; }
    // Runs the quit hooks once and asks the program to stop after this frame.
    void Quit();
    bool quitRequested() const { return m_quitRequested; }
    bool inFrame() const { return m_inFrame; }

    // The immediate-mode GUI pass: the renderer sets a driver that opens its frame, calls `drawAll`
    // (every active behaviour's OnGUI) and draws; without one the hooks are called directly.
    using GuiDriver = std::function<void(const std::function<void()>& drawAll)>;
    void SetGuiDriver(GuiDriver driver) { m_guiDriver = std::move(driver); }

    // Runs at the start of each frame, after the clocks and input (the program applies focus changes
    // and its script's other events there).
    void SetFrameStartHook(std::function<void()> hook) { m_frameStartHook = std::move(hook); }

    RoutineRunner& routines() { return m_routines; }
    Layers& layers() const { return Layers::Project(); }

    // A module's part of this world, made on first use.
    template <class S>
    S& GetSystem() {
        auto it = m_systemIndex.find(typeid(S));
        if (it != m_systemIndex.end()) return static_cast<S&>(*m_systems[it->second]);
        m_systemIndex.emplace(typeid(S), m_systems.size());
        m_systems.push_back(std::make_unique<S>(*this));
        return static_cast<S&>(*m_systems.back());
    }
    template <class S>
    S* FindSystem() const {
        auto it = m_systemIndex.find(typeid(S));
        return it == m_systemIndex.end() ? nullptr : static_cast<S*>(m_systems[it->second].get());
    }

    // Fixed steps run so far.
    uint64_t fixedStepCount() const { return m_fixedSteps; }
    // Slots of the update list, gaps included (the gaps of destroyed behaviours close as the frame ends).
    size_t updateListSlots() const { return m_behaviours.size(); }

    // ---- Checks ----
    // The world's invariants, as a physics engine's debug validation checks its own: every object and
    // component resolves through its handle, parent and child links agree both ways, the update list
    // holds each behaviour once and no gap left from an earlier frame, the start list holds exactly
    // the behaviours waiting for Start, and each system's own check (physics: bodies and colliders
    // pointing at each other). One line for each broken one; empty when the world is sound.
    std::vector<std::string> Validate() const;
    // When set, every world runs Validate at the end of each frame and hands what it found to
    // `onBroken` (the tests fail the running test; the program prints it and exits). Off by default:
    // the check walks every object.
    using BrokenWorldHandler = std::function<void(const World&, const std::vector<std::string>& problems)>;
    static void ValidateEveryFrame(BrokenWorldHandler onBroken);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class Behaviour;
    friend struct WorldTamper;  // the check's tests break invariants on purpose

    template <class T>
    static T* FirstActiveAndEnabled(const GameObject& object) {
        if (!object.activeInHierarchy()) return nullptr;
        for (const auto& c : object.components()) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->isActiveAndEnabled()) return t;
        }
        for (const Transform* child : object.transform()->children()) {
            if (T* t = FirstActiveAndEnabled<T>(*child->gameObject())) return t;
        }
        return nullptr;
    }

    void Register(GameObject* object);
    void RegisterComponent(Component* component);
    void Awaken(GameObject* object);
    void AwakenComponent(Component* component);
    void EnableComponent(Component* component);
    void DisableComponent(Component* component);
    void OnActiveChanged(GameObject* object, bool nowActive);
    void MarkDestroy(GameObject* object);
    void DestroyNow(GameObject* object);
    void DestroyQueued();
    void CompactBehaviours();
    void DestroyComponentNow(Component* component);
    void RemoveRoot(GameObject* object);
    void Unlist(Behaviour* behaviour);
    void CallOnGUI();
    // Rendering and the immediate-mode GUI pass.
    void Draw();
    // The rest of a frame that started paused.
    void PausedFrame();
    // Deferred destruction, the update list's gaps closed, the systems' end of frame, the check.
    void FinishFrame();
    bool Owns(const GameObject* object) const;
    void ValidateObjects(std::vector<std::string>& problems) const;
    void ValidateLists(std::vector<std::string>& problems) const;

    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<GameObject*> m_roots;
    std::vector<Behaviour*> m_behaviours;  // creation order; null where destroyed
    size_t m_newGaps = 0;                  // gaps made in the update list since the last frame ended
    std::vector<ObjectId> m_pendingStart;  // behaviours waiting for Start, in creation order
    std::vector<ObjectId> m_destroyQueue;
    std::vector<ObjectId> m_componentDestroyQueue;
    std::vector<std::unique_ptr<WorldSystem>> m_systems;
    std::unordered_map<std::type_index, size_t> m_systemIndex;
    RoutineRunner m_routines;
    GuiDriver m_guiDriver;
    std::function<void()> m_frameStartHook;
    std::string m_sceneName;
    int64_t m_fixedAccumulator = 0;  // in ticks of 1/192000 s
    uint64_t m_fixedSteps = 0;
    bool m_paused = false;
    bool m_quitRequested = false;
    bool m_quitHooksRan = false;
    bool m_inFrame = false;
};

}  // namespace engine
