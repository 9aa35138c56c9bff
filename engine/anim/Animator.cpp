/*
 * Runs one state machine per controller layer and writes the sampled clip values to the object and
 * its children. The setters and Play only record parameters or a pending state; Advance then steps
 * each layer, clears the triggers that were used, and writes the layers in order. Before that,
 * Bind flattens the controller into tables in which curves for the same path, property and
 * component share one binding index. Code that reads these tables needs m_boundTo to equal the
 * loaded controller, because they are otherwise empty or belong to the previous one.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/io/Log.h"
#include "engine/scene/ColorTarget.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

ENGINE_COMPONENT(Animator);

// One animated value: a property of the object at a child path (shared by every clip that animates it).
struct Animator::Binding {
    std::string path;
    ClipProperty property = ClipProperty::Position;
    std::string component;
    Ref<Transform> target;          // last resolved object
    Ref<Component> colorComponent;  // last resolved colour target on it
};

// The snapshot and scratch arrays are indexed by binding, not by curve, and each has-array tells
// which entries of its partner are filled. Entries without the flag hold stale values and must not
// be read.
struct Animator::LayerRuntime {
    int current = -1;  // state index; -1 until the first advance
    float time = 0;    // seconds the current state has played (times its speed)
    int next = -1;     // the state a running transition leads to, else -1
    float nextTime = 0;
    float elapsed = 0;   // seconds of the running transition
    float duration = 0;  // its length in seconds
    // State index requested by Play, -1 when there is none. A later Play on the same layer before
    // the next advance replaces it.
    int pendingPlay = -1;
    float pendingNormalizedTime = 0;
    std::vector<std::vector<int>> curveBindings;  // per state, per curve of its clip: the binding index
    // Per binding: its value when the running transition began (for values only the next state has).
    std::vector<glm::vec4> snapshot;
    std::vector<char> hasSnapshot;
    // Scratch of one write.
    std::vector<glm::vec4> current_values, next_values;
    std::vector<char> hasCurrent, hasNext;
};

namespace {

// The result is not wrapped: 0.6 s played of a 0.5 s length gives 1.2, so an exit time above 1 can
// count plays of a looping clip.
float NormalizedTime(const AnimatorState& state, float time) {
    float length = state.length();
    return length > 0 ? time / length : 1.0f;  // a state with nothing to play has played at once
}

glm::vec4 QuatToVec(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
// The glm constructor takes w first, while the vector keeps it last, as QuatToVec packs it.
glm::quat VecToQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}

// Mixes from a (w = 0) to b (w = 1): a position x of 0 and 10 at w = 0.25 gives 2.5. Rotations
// arrive here as packed quaternions, and slerp takes the shorter arc, unlike the Euler
// interpolation inside a clip, which can make a full turn.
glm::vec4 Blend(ClipProperty property, const glm::vec4& a, const glm::vec4& b, float w) {
    switch (property) {
        case ClipProperty::Rotation:
            return QuatToVec(glm::slerp(VecToQuat(a), VecToQuat(b), w));
        case ClipProperty::Active:
            return w > 0.5f ? b : a;  // the value being left holds through the first half
        default:
            return a + (b - a) * w;
    }
}

}  // namespace

Animator::Animator() = default;

// An animator may be destroyed while still registered; Unregister then removes its pointer, or
// blanks it if a pass is walking the list.
Animator::~Animator() {
    if (m_system) m_system->Unregister(this);
}

// The path may have changed, so the loaded controller is dropped and the next use loads it again.
// Clearing m_loadFailed allows a new attempt after an earlier failure.
void Animator::AfterFieldsLoaded() {
    m_controller.reset();
    m_loadFailed = false;
    m_boundTo = nullptr;
}

// Resetting m_boundTo forces a new Bind even when the same controller is passed again or a new one
// happens to lie at the old address. Passing null makes the next use fall back to the path in
// `controller`.
void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    m_controller = std::move(c);
    m_loadFailed = false;
    m_boundTo = nullptr;
}

const AnimatorController* Animator::runtimeController() const {
    return Controller();
}

// Loads lazily from const getters, which is why the cached members are mutable. After a failure
// m_loadFailed stops further attempts, so the error is logged once and not on every frame.
const AnimatorController* Animator::Controller() const {
    if (!m_controller && !m_loadFailed && !controller.empty()) {
        m_controller = controller.shared();
        if (!m_controller) {
            m_loadFailed = true;
            Log::Error("Animator on " + (gameObject() ? gameObject()->Path() : std::string("?")) +
                       ": controller \"" + controller.path() + "\" did not load");
        }
    }
    return m_controller.get();
}

bool Animator::EnsureBound() {
    const AnimatorController* c = Controller();
    if (!c) return false;
    if (m_boundTo != c) Bind();
    return true;
}

// Rebuilds the parameters, bindings and layers from scratch, so all playback state is lost: the
// parameters return to their defaults and each layer has no current state until the next step.
// m_controller must not be null; EnsureBound checks that.
void Animator::Bind() {
    const AnimatorController& c = *m_controller;
    m_boundTo = &c;
    m_parameters.clear();
    for (const AnimatorParameter& p : c.parameters())
        m_parameters.push_back(p.type == AnimatorParameterType::Bool && p.defaultValue ? 1 : 0);
    m_bindings.clear();
    m_layers.clear();
    for (const AnimatorLayer& layer : c.layers()) {
        LayerRuntime runtime;
        for (const AnimatorState& state : layer.states) {
            std::vector<int> map;
            if (state.clip) {
                for (const ClipCurve& curve : state.clip->curves()) {
                    // Two states that both move "Beak" get the same binding index, which is how
                    // WriteLayer and Snapshot recognise that they animate the same value.
                    auto it = std::find_if(m_bindings.begin(), m_bindings.end(), [&](const Binding& b) {
                        return b.path == curve.path && b.property == curve.property &&
                               b.component == curve.component;
                    });
                    if (it == m_bindings.end()) {
                        m_bindings.push_back(Binding{curve.path, curve.property, curve.component, {}, {}});
                        it = m_bindings.end() - 1;
                    }
                    map.push_back(static_cast<int>(it - m_bindings.begin()));
                }
            }
            // Pushed for states without a clip as well, as an empty map, so that curveBindings can
            // be indexed by state.
            runtime.curveBindings.push_back(std::move(map));
        }
        m_layers.push_back(std::move(runtime));
    }
    // Needs a second loop: the number of bindings is known only after the curves of every layer
    // have been collected.
    for (LayerRuntime& runtime : m_layers) {
        size_t n = m_bindings.size();
        runtime.snapshot.assign(n, glm::vec4(0));
        runtime.hasSnapshot.assign(n, 0);
        runtime.current_values.assign(n, glm::vec4(0));
        runtime.next_values.assign(n, glm::vec4(0));
        runtime.hasCurrent.assign(n, 0);
        runtime.hasNext.assign(n, 0);
    }
}

// ---- Parameters ----------------------------------------------------------------------------------

int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type, const char* caller) const {
    // Without a controller the result is -1 and no warning is logged here. The index refers to the
    // controller's parameter list and fits m_parameters only once the animator is bound to that
    // controller.
    const AnimatorController* c = Controller();
    if (!c) return -1;
    int index = c->FindParameter(name);
    const char* kind = type == AnimatorParameterType::Trigger ? "trigger" : "bool";
    if (index < 0 || c->parameters()[index].type != type) {
        Log::Warning(std::string("Animator.") + caller + ": no " + kind + " parameter \"" +
                     std::string(name) + "\" on " + (gameObject() ? gameObject()->Path() : std::string("?")));
        return -1;
    }
    return index;
}

void Animator::SetTrigger(std::string_view name) {
    int i = ParameterIndex(name, AnimatorParameterType::Trigger, "SetTrigger");
    // EnsureBound has to run before the write: a first Bind refills m_parameters with the defaults
    // and would erase a value stored earlier. It also gives the array its size.
    if (i >= 0 && EnsureBound()) m_parameters[i] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    int i = ParameterIndex(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0 && EnsureBound()) m_parameters[i] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    // A const getter cannot bind, so before binding it reports false, which is what Bind would
    // store for a trigger.
    return i >= 0 && m_boundTo == m_controller.get() && m_parameters[i] != 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = ParameterIndex(name, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0 && EnsureBound()) m_parameters[i] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Bool, "GetBool");
    if (i < 0) return false;
    // Before binding, the controller's default is the value that Bind would store.
    if (m_boundTo != m_controller.get()) return m_controller->parameters()[i].defaultValue;
    return m_parameters[i] != 0;
}

// ---- States --------------------------------------------------------------------------------------

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!EnsureBound()) return;
    const auto& layers = m_controller->layers();
    if (layer >= static_cast<int>(layers.size()) || layer < -1) {
        Log::Error("Animator.Play: no layer " + std::to_string(layer) + " on " +
                   (gameObject() ? gameObject()->Path() : std::string("?")));
        return;
    }
    // With layer -1 the search starts at layer 0 and stops at the first layer that has the state;
    // with a given layer only that one is tried, through the break below.
    for (int i = layer < 0 ? 0 : layer; i < static_cast<int>(layers.size()); ++i) {
        int s = layers[i].FindState(state);
        if (s >= 0) {
            m_layers[i].pendingPlay = s;
            m_layers[i].pendingNormalizedTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
            return;
        }
        if (layer >= 0) break;
    }
    Log::Warning("Animator.Play: no state \"" + std::string(state) + "\"" +
                 (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()) + " of " +
                 (gameObject() ? gameObject()->Path() : std::string("?")));
}

int Animator::layerCount() const {
    const AnimatorController* c = Controller();
    return c ? static_cast<int>(c->layers().size()) : 0;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    const AnimatorController* c = Controller();
    return c ? c->FindLayer(layerName) : -1;
}

// Needs a loaded controller and valid indices, which the callers check.
AnimatorStateInfo Animator::StateInfo(int layer, int state, float time) const {
    const AnimatorState& s = m_controller->layers()[layer].states[state];
    AnimatorStateInfo info;
    info.name = s.name;
    info.normalizedTime = NormalizedTime(s, time);
    info.length = s.length();
    info.loop = s.clip && s.clip->loop();
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    const AnimatorController* c = Controller();
    if (!c || layer < 0 || layer >= static_cast<int>(c->layers().size())) return {};
    // Also covers a layer that is bound but not yet stepped, whose current index is still -1 and
    // must not be used as an index.
    if (m_boundTo != c || m_layers[layer].current < 0)
        return StateInfo(layer, c->layers()[layer].defaultState, 0);
    return StateInfo(layer, m_layers[layer].current, m_layers[layer].time);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    const AnimatorController* c = Controller();
    if (!c || m_boundTo != c || layer < 0 || layer >= static_cast<int>(m_layers.size())) return {};
    const LayerRuntime& r = m_layers[layer];
    return r.next >= 0 ? StateInfo(layer, r.next, r.nextTime) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    const AnimatorController* c = Controller();
    if (!c || m_boundTo != c || layer < 0 || layer >= static_cast<int>(m_layers.size())) return false;
    return m_layers[layer].next >= 0;
}

// ---- Advancing -----------------------------------------------------------------------------------

void Animator::Advance(float dt) {
    if (!EnsureBound()) return;
    dt *= speed;
    // A negative or non-finite step counts as 0: time stands still, but requests and transitions
    // are still handled and the values are still written.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    m_consumed.clear();
    // All layers step before any trigger is cleared, so one trigger can fire transitions on
    // several layers. Writing comes last, in layer order, so that later layers overwrite earlier
    // ones. An index that appears twice in m_consumed is just cleared twice.
    for (int i = 0; i < static_cast<int>(m_layers.size()); ++i)
        StepLayer(i, dt, m_consumed);
    for (int p : m_consumed)
        m_parameters[p] = 0;
    for (int i = 0; i < static_cast<int>(m_layers.size()); ++i)
        WriteLayer(i);
}

// Setting next to -1 ends or cancels a running transition, so callers that finish one must pass
// its next state and time along.
void Animator::Enter(LayerRuntime& runtime, int state, float time) {
    runtime.current = state;
    runtime.time = time;
    runtime.next = -1;
}

void Animator::StepLayer(int layer, float dt, std::vector<int>& consumed) {
    const AnimatorLayer& L = m_controller->layers()[layer];
    LayerRuntime& R = m_layers[layer];
    // A pending state is entered without adding dt, so the requested position is what gets shown
    // unless a transition fires below. Normalised time 0.5 in a state of length 0.5 starts at 0.25
    // s.
    if (R.pendingPlay >= 0) {
        int s = R.pendingPlay;
        R.pendingPlay = -1;
        Enter(R, s, R.pendingNormalizedTime * L.states[s].length());
    } else if (R.current < 0) {
        Enter(R, L.defaultState, 0);
    } else {
        R.time += dt * L.states[R.current].speed;
        if (R.next >= 0) {
            R.nextTime += dt * L.states[R.next].speed;
            R.elapsed += dt;
            // The entered state keeps the time it has played during the blend. With steps of 0.07
            // s and a duration of 0.2 s, the third step reaches 0.21 and enters at 0.21 s for a
            // state speed of 1, so its clip does not jump back.
            if (R.elapsed >= R.duration) Enter(R, R.next, R.nextTime);
        }
    }
    if (R.next >= 0) return;  // a running transition is not interrupted

    auto canFire = [&](const AnimatorTransition& t) {
        // Exit time is a threshold, not a moment: once the played time has passed it, the test
        // keeps succeeding while the state stays current, and the transition can wait for its
        // conditions.
        if (t.exitTime && NormalizedTime(L.states[R.current], R.time) < *t.exitTime) return false;
        for (const AnimatorCondition& c : t.conditions) {
            bool set = m_parameters[c.parameter] != 0;
            if (set != c.value) return false;
        }
        return true;
    };
    const AnimatorTransition* fire = nullptr;
    // Transitions from any state are tried before those of the current state, and within each
    // group the first match in list order wins. The test against R.current keeps a bool that stays
    // true from restarting the state it leads to on every advance.
    for (const AnimatorTransition& t : L.transitions) {
        if (t.from == AnimatorTransition::AnyState && t.to != R.current && canFire(t)) {
            fire = &t;
            break;
        }
    }
    if (!fire) {
        for (const AnimatorTransition& t : L.transitions) {
            if (t.from == R.current && canFire(t)) {
                fire = &t;
                break;
            }
        }
    }
    if (!fire) return;
    // Triggers are only noted here and cleared by Advance after the other layers have been
    // stepped; bools keep their value.
    for (const AnimatorCondition& c : fire->conditions) {
        if (m_controller->parameters()[c.parameter].type == AnimatorParameterType::Trigger)
            consumed.push_back(c.parameter);
    }
    // A zero duration switches at once. Only one transition fires per layer and advance, so the
    // new state's own transitions wait for the next one.
    if (fire->duration <= 0) {
        Enter(R, fire->to, 0);
        return;
    }
    R.next = fire->to;
    R.nextTime = 0;
    R.elapsed = 0;
    R.duration = fire->duration;
    // Must follow the assignment of R.next, since Snapshot compares the curves of the current and
    // next states. It reads the objects before this advance writes anything.
    Snapshot(layer);
}

// The cached object stays in use while it is the root or below it, even if it no longer matches
// the path. Otherwise the path is looked up again on each call, and the colour component is
// forgotten because it belonged to the old object. Returns null when nothing is found.
Transform* Animator::ResolveTarget(Binding& binding) {
    Transform* root = transform();
    if (!root) return nullptr;
    Transform* t = binding.target.get();
    if (t && (t == root || t->IsChildOf(root))) return t;
    t = binding.path.empty() ? root : root->Find(binding.path);
    binding.target = Ref<Transform>(t);
    binding.colorComponent = Ref<Component>();
    return t;
}

namespace {

// The cache counts only while the component still sits on this object. A named component that is
// not a ColorTarget ends up as null through the cast, and callers then skip the colour.
ColorTarget* ResolveColor(Ref<Component>& cached, const std::string& typeName, GameObject* go) {
    Component* c = cached.get();
    if (!c || c->gameObject() != go) {
        c = nullptr;
        if (!typeName.empty()) {
            c = go->GetComponentByTypeName(typeName);
        } else {
            for (const auto& component : go->components()) {
                if (dynamic_cast<ColorTarget*>(component.get())) {
                    c = component.get();
                    break;
                }
            }
        }
        cached = Ref<Component>(c);
    }
    return dynamic_cast<ColorTarget*>(c);
}

}  // namespace

// Records the live value of each property that only the entered state animates, so the blend has a
// starting point. If the state being left moves "Beak" and the next one also scales it, only the
// scale is recorded. Missing targets stay unflagged.
void Animator::Snapshot(int layer) {
    LayerRuntime& R = m_layers[layer];
    std::fill(R.hasSnapshot.begin(), R.hasSnapshot.end(), 0);
    const std::vector<int>& leaving = R.curveBindings[R.current];
    for (int b : R.curveBindings[R.next]) {
        if (std::find(leaving.begin(), leaving.end(), b) != leaving.end()) continue;
        Binding& binding = m_bindings[b];
        Transform* t = ResolveTarget(binding);
        if (!t) continue;
        glm::vec4 v(0);
        switch (binding.property) {
            case ClipProperty::Position:
                v = glm::vec4(t->localPosition(), 0);
                break;
            case ClipProperty::Rotation:
                v = QuatToVec(t->localRotation());
                break;
            case ClipProperty::Scale:
                v = glm::vec4(t->localScale(), 0);
                break;
            case ClipProperty::Active:
                v = glm::vec4(t->gameObject()->activeSelf() ? 1.0f : 0.0f, 0, 0, 0);
                break;
            case ClipProperty::Color: {
                ColorTarget* ct = ResolveColor(binding.colorComponent, binding.component, t->gameObject());
                if (!ct) continue;
                Color c = ct->GetColor();
                v = glm::vec4(c.r, c.g, c.b, c.a);
                break;
            }
        }
        R.snapshot[b] = v;
        R.hasSnapshot[b] = 1;
    }
}

void Animator::WriteLayer(int layer) {
    const AnimatorLayer& L = m_controller->layers()[layer];
    LayerRuntime& R = m_layers[layer];
    if (R.current < 0) return;

    auto sample = [&](int state, float time, std::vector<glm::vec4>& values, std::vector<char>& has) {
        std::fill(has.begin(), has.end(), 0);
        const AnimationClip* clip = L.states[state].clip.get();
        if (!clip) return;
        float t = clip->WrapTime(time);
        const std::vector<int>& map = R.curveBindings[state];
        for (size_t j = 0; j < map.size(); ++j) {
            const ClipCurve& curve = clip->curves()[j];
            glm::vec4 v = curve.Sample(t);
            // Converted after sampling, so that each angle is interpolated on its own within the
            // clip while blending between states works on quaternions.
            if (curve.property == ClipProperty::Rotation) v = QuatToVec(EulerToQuat(glm::vec3(v)));
            values[map[j]] = v;
            has[map[j]] = 1;
        }
    };
    sample(R.current, R.time, R.current_values, R.hasCurrent);
    bool blending = R.next >= 0;
    float w = 0;
    if (blending) {
        sample(R.next, R.nextTime, R.next_values, R.hasNext);
        // With a duration of 0.2 s and 0.05 s elapsed, w is 0.25. In the advance that starts a
        // transition elapsed is 0, so the state being left, or the snapshot, still shows
        // unchanged.
        w = R.duration > 0 ? std::clamp(R.elapsed / R.duration, 0.0f, 1.0f) : 1.0f;
    }

    for (size_t b = 0; b < m_bindings.size(); ++b) {
        bool inCurrent = R.hasCurrent[b];
        bool inNext = blending && R.hasNext[b];
        if (!inCurrent && !inNext) continue;
        Binding& binding = m_bindings[b];
        glm::vec4 v;
        // Values in both states are blended; values only in the next state blend from the
        // snapshot, or take the clip's value directly if the target was missing when the
        // transition began. Values only in the current state keep playing at full weight until the
        // transition ends.
        if (inCurrent && inNext) {
            v = Blend(binding.property, R.current_values[b], R.next_values[b], w);
        } else if (inNext) {
            v = R.hasSnapshot[b] ? Blend(binding.property, R.snapshot[b], R.next_values[b], w)
                                 : R.next_values[b];
        } else {
            v = R.current_values[b];
        }
        Transform* t = ResolveTarget(binding);
        if (!t) continue;
        // Each setter is called only when the value differs, so a held pose does not go through
        // the setters on every frame.
        switch (binding.property) {
            case ClipProperty::Position:
                if (t->localPosition() != glm::vec3(v)) t->SetLocalPosition(glm::vec3(v));
                break;
            case ClipProperty::Rotation: {
                // Normalised here because the packed value has been through sampling and blending
                // as plain floats.
                glm::quat q = glm::normalize(VecToQuat(v));
                if (t->localRotation() != q) t->SetLocalRotation(q);
                break;
            }
            case ClipProperty::Scale:
                if (t->localScale() != glm::vec3(v)) t->SetLocalScale(glm::vec3(v));
                break;
            case ClipProperty::Active: {
                bool active = v.x >= 0.5f;
                if (t->gameObject()->activeSelf() != active) t->gameObject()->SetActive(active);
                break;
            }
            case ClipProperty::Color: {
                ColorTarget* ct = ResolveColor(binding.colorComponent, binding.component, t->gameObject());
                Color c{v.r, v.g, v.b, v.a};
                if (ct && ct->GetColor() != c) ct->SetColor(c);
                break;
            }
        }
    }
}

// Without a world there is nothing to register with, and m_system stays unset; Advance can still
// be called directly.
void Animator::OnEnable() {
    if (World* w = world()) {
        m_system = &w->GetSystem<AnimationSystem>();
        m_system->Register(this);
    }
}

// Only the registration ends. Layers, parameters and pending requests stay, so enabling again
// continues where playback stopped.
void Animator::OnDisable() {
    if (m_system) m_system->Unregister(this);
    m_system = nullptr;
}

}  // namespace engine
