#pragma once
// Plays an animator controller (AnimatorController.h) on its object: one state machine per layer,
// driven by trigger and bool parameters, each state playing a clip on the object and its named
// children. Advanced by the world's AnimationSystem after the per-frame updates.
//
// Rules that game code can rely on:
// - SetTrigger, SetBool and Play only record the request; it takes effect at the next advance (in the
//   same frame when called from an update). Play wins over a transition for that advance; the played
//   state's own transitions may then fire in the same advance.
// - A trigger stays set until a transition that tests it fires (or ResetTrigger). Transitions that
//   fire in one advance on several layers all consume their triggers.
// - While a transition runs, the current state is the one being left; GetNextStateInfo gives the one
//   being entered. A running transition is not interrupted; conditions are tried again once it ends.
// - Layers are applied in order: a later layer's value for the same property wins. Values a state's
//   clip does not animate are left as they are.
// - A clip curve whose child path names no object (or an object moved out from below the animator)
//   animates nothing; the path is looked up again while it stays missing.
// - Disabling the animator (or deactivating its object) pauses it; it goes on from the same states.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class AnimationSystem;
class Transform;

struct AnimatorStateInfo {
    std::string name;          // empty when there is no such state (no controller, no such layer)
    float normalizedTime = 0;  // plays of the clip so far: 0.5 halfway through the first, past 1 when looping
    float length = 0;          // seconds of one play
    bool loop = false;
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

class Animator final : public Component {
public:
    Animator();
    ~Animator() override;

    AssetRef<AnimatorController> controller;  // resource path of the controller
    float speed = 1;                          // multiplies the frame time of every layer

    template <class V>
    void Fields(V& v) {
        v("controller", controller);
        v("speed", speed);
    }
    void AfterFieldsLoaded();

    // Replaces the controller (parameters back to their defaults, every layer to its default state at
    // the next advance).
    void SetController(std::shared_ptr<AnimatorController> controller);
    const AnimatorController* runtimeController() const;

    // Unknown names (or a name of the other kind) are logged and ignored.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Enters `state` on `layer` (-1: the first layer that has it) at the next advance, at the given
    // normalised time, cancelling a running transition. An unknown state is logged and ignored.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);

    int layerCount() const;
    int GetLayerIndex(std::string_view layerName) const;  // -1 when there is none
    // Before the first advance, the layer's default state.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    // The state a running transition leads to; empty when none runs.
    AnimatorStateInfo GetNextStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // One step of `dt` seconds: requests, time, transitions, then the clips' values are written.
    // The AnimationSystem calls it every frame; tools and tests may call it directly.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    struct Binding;
    struct LayerRuntime;

    const AnimatorController* Controller() const;  // loads it on first use
    bool EnsureBound();
    void Bind();
    int ParameterIndex(std::string_view name, AnimatorParameterType type, const char* caller) const;
    void StepLayer(int layer, float dt, std::vector<int>& consumed);
    void Enter(LayerRuntime& runtime, int state, float time);
    void Snapshot(int layer);
    void WriteLayer(int layer);
    Transform* ResolveTarget(Binding& binding);
    AnimatorStateInfo StateInfo(int layer, int state, float time) const;

    mutable std::shared_ptr<AnimatorController> m_controller;
    mutable bool m_loadFailed = false;
    std::vector<char> m_parameters;  // per controller parameter: bool value or trigger set
    std::vector<Binding> m_bindings;
    std::vector<LayerRuntime> m_layers;
    const AnimatorController* m_boundTo = nullptr;
    std::vector<int> m_consumed;  // triggers consumed in this advance
    AnimationSystem* m_system = nullptr;
};

}  // namespace engine
