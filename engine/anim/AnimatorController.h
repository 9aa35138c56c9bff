#pragma once
// An animator controller: the parameters and the layered state machines that an Animator runs.
// JSON content (AssetKind::AnimatorController, "Name.controller" or "Name.json"):
//
//     {"parameters": [{"name": "extend", "type": "trigger"},
//                     {"name": "dead", "type": "bool", "default": false}],
//      "layers": [
//        {"name": "Beak", "default": "default",
//         "states": [{"name": "default", "clip": "Animations/Player/BeakIdle"},
//                    {"name": "extended", "clip": {"curves": [...]}, "speed": 2}],
//         "transitions": [
//           {"from": "default", "to": "extended", "conditions": [{"parameter": "extend"}], "duration": 0.05},
//           {"from": "extended", "to": "default", "exitTime": 1},
//           {"from": "*", "to": "dead", "conditions": [{"parameter": "dead", "value": true}]}]}]}
//
// A state's "clip" is a clip's resource path or an inline clip; a state may have none. "default"
// names the layer's entry state (else its first). A transition fires when all its conditions hold
// (a trigger is set; a bool equals "value", true when left out) and, with an "exitTime", once the
// state has played that many times its clip's length (1 = one full play); it has at least one of the
// two. "duration" is the cross-fade in seconds (0 switches at once). "from": "*" leaves any state
// (except the one it leads to); those transitions are tried before the state's own, and within each
// group the first in the list that can fire wins.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/io/Resources.h"

namespace engine {

enum class AnimatorParameterType { Trigger, Bool };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool defaultValue = false;  // bools only
};

struct AnimatorCondition {
    int parameter = 0;  // index into the controller's parameters
    bool value = true;  // bools: the value that passes; triggers: always true (set)
};

struct AnimatorTransition {
    static constexpr int AnyState = -1;
    int from = AnyState;  // state index in the layer, or AnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;  // normalised time of the state being left
    float duration = 0;             // seconds of cross-fade
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // null for a state that animates nothing
    float speed = 1;
    float length() const { return clip ? clip->length() : 0.0f; }
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;  // at least one
    std::vector<AnimatorTransition> transitions;

    int FindState(std::string_view name) const;  // -1 when there is none
};

class AnimatorController final : public Asset {
public:
    static constexpr AssetKind Kind = AssetKind::AnimatorController;

    AnimatorController(std::string path, std::vector<AnimatorParameter> parameters,
                       std::vector<AnimatorLayer> layers);

    // Parses a controller; clip paths load through the resource loader (a clip that does not load is
    // logged and leaves its state without a clip). On failure returns null and sets *error
    // ("label: /json/path: message").
    static std::shared_ptr<AnimatorController> Parse(const nlohmann::json& json, const std::string& path,
                                                     const std::string& label, std::string* error);

    const std::vector<AnimatorParameter>& parameters() const { return m_parameters; }
    const std::vector<AnimatorLayer>& layers() const { return m_layers; }
    int FindParameter(std::string_view name) const;  // -1 when there is none
    int FindLayer(std::string_view name) const;      // -1 when there is none

private:
    std::vector<AnimatorParameter> m_parameters;
    std::vector<AnimatorLayer> m_layers;
};

// Registers the clip and controller loaders with the resource loader. Done at start-up; calling it
// again does nothing.
void RegisterAnimationLoaders();

}  // namespace engine
