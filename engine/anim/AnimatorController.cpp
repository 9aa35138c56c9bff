/*
 * Turns controller JSON into checked parameters and layers, and registers the loaders for clips
 * and controllers. Parse reads the parameters first, then each layer's states, then its
 * transitions, because conditions and transitions are stored as indices into the lists read before
 * them. A LoadContext carries the JSON path down through the helpers; they throw a LoadError at
 * the first problem, and Parse turns it into an error string and a null result. Playback relies on
 * these checks and uses the stored indices without testing them again.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <fstream>

#include "engine/anim/AnimJson.h"
#include "engine/io/Log.h"

namespace engine {

namespace {

using animjson::Child;

// The position in the returned list is the index that conditions store and that an Animator uses
// for its parameter values. Names must be unique, since conditions and game code look parameters
// up by name.
std::vector<AnimatorParameter> ParseParameters(const nlohmann::json& json, const LoadContext& ctx) {
    std::vector<AnimatorParameter> parameters;
    const nlohmann::json& list = animjson::Array(json, "parameters", ctx);
    LoadContext listCtx = Child(ctx, "parameters");
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext pCtx = Child(listCtx, std::to_string(i));
        animjson::CheckKeys(list[i], {"name", "type", "default"}, pCtx);
        AnimatorParameter p;
        animjson::Read(list[i], "name", p.name, pCtx, true);
        if (p.name.empty()) ThrowLoadError(Child(pCtx, "name"), "a parameter needs a name");
        std::string type;
        animjson::Read(list[i], "type", type, pCtx, true);
        if (type == "trigger") {
            p.type = AnimatorParameterType::Trigger;
            // Refused instead of ignored, so that a default written for a trigger does not
            // silently have no effect.
            if (list[i].contains("default"))
                ThrowLoadError(Child(pCtx, "default"), "a trigger has no default");
        } else if (type == "bool") {
            p.type = AnimatorParameterType::Bool;
            animjson::Read(list[i], "default", p.defaultValue, pCtx);
        } else {
            ThrowLoadError(Child(pCtx, "type"), "expected \"trigger\" or \"bool\"");
        }
        for (const AnimatorParameter& other : parameters) {
            if (other.name == p.name)
                ThrowLoadError(Child(pCtx, "name"), "a second parameter \"" + p.name + "\"");
        }
        parameters.push_back(std::move(p));
    }
    return parameters;
}

// An inline clip gets the controller's path, "#" and its JSON path as its own path, which tells
// apart several inline clips of one controller. Errors inside it are thrown and fail the whole
// controller.
std::shared_ptr<AnimationClip> LoadStateClip(const nlohmann::json& clip, const std::string& controllerPath,
                                             const std::string& label, const LoadContext& ctx) {
    if (clip.is_null()) return nullptr;
    if (clip.is_object()) return AnimationClip::FromJson(clip, controllerPath + "#" + ctx.jsonPath, ctx);
    if (!clip.is_string()) ThrowLoadError(ctx, "expected a clip's resource path or an inline clip");
    std::string path = clip.get<std::string>();
    if (!Resources::IsSafePath(path)) ThrowLoadError(ctx, "refused resource path \"" + path + "\"");
    // A refused path is an error in the content and throws, but a clip that does not load is only
    // logged: the controller stays usable and the state has no clip.
    auto loaded = Resources::Load<AnimationClip>(path);
    if (!loaded)
        Log::Error(label + ": " + ctx.jsonPath + ": clip \"" + path +
                   "\" did not load; the state animates nothing");
    return loaded;
}

AnimatorCondition ParseCondition(const nlohmann::json& j, const std::vector<AnimatorParameter>& parameters,
                                 const LoadContext& ctx) {
    animjson::CheckKeys(j, {"parameter", "value"}, ctx);
    std::string name;
    animjson::Read(j, "parameter", name, ctx, true);
    AnimatorCondition c;
    // -1 marks "not found" and never leaves this function, because the check after the loop
    // throws. Names are unique, so the loop needs no break.
    c.parameter = -1;
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) c.parameter = static_cast<int>(i);
    }
    if (c.parameter < 0) ThrowLoadError(Child(ctx, "parameter"), "no parameter \"" + name + "\"");
    // A trigger condition keeps the default of AnimatorCondition::value; StepLayer compares that
    // value for triggers and bools alike.
    if (parameters[c.parameter].type == AnimatorParameterType::Trigger) {
        if (j.contains("value")) ThrowLoadError(Child(ctx, "value"), "a trigger condition has no value");
    } else {
        animjson::Read(j, "value", c.value, ctx);
    }
    return c;
}

// States are read in full before "default" and the transitions, so those may name any state of the
// layer whatever its place in the list. States of other layers cannot be named.
AnimatorLayer ParseLayer(const nlohmann::json& j, const std::vector<AnimatorParameter>& parameters,
                         const std::string& path, const std::string& label, const LoadContext& ctx) {
    animjson::CheckKeys(j, {"name", "default", "states", "transitions"}, ctx);
    AnimatorLayer layer;
    animjson::Read(j, "name", layer.name, ctx);

    const nlohmann::json& states = animjson::Array(j, "states", ctx, true);
    LoadContext statesCtx = Child(ctx, "states");
    if (states.empty()) ThrowLoadError(statesCtx, "a layer needs at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        LoadContext sCtx = Child(statesCtx, std::to_string(i));
        animjson::CheckKeys(states[i], {"name", "clip", "speed"}, sCtx);
        AnimatorState state;
        animjson::Read(states[i], "name", state.name, sCtx, true);
        // "*" is reserved: in a transition's "from" it stands for any state, so a state of that
        // name could not be addressed there.
        if (state.name.empty() || state.name == "*")
            ThrowLoadError(Child(sCtx, "name"), "a state needs a name");
        // The layer holds only the states read so far, so a match means an earlier entry has the
        // same name.
        if (layer.FindState(state.name) >= 0)
            ThrowLoadError(Child(sCtx, "name"), "a second state \"" + state.name + "\"");
        // A negative speed is accepted. An infinite one is not: multiplied by a step of 0 it would
        // make the state's time NaN.
        if (animjson::Read(states[i], "speed", state.speed, sCtx) && !std::isfinite(state.speed))
            ThrowLoadError(Child(sCtx, "speed"), "expected a number");
        if (auto clip = states[i].find("clip"); clip != states[i].end())
            state.clip = LoadStateClip(*clip, path, label, Child(sCtx, "clip"));
        layer.states.push_back(std::move(state));
    }

    std::string defaultName;
    if (animjson::Read(j, "default", defaultName, ctx)) {
        // Without "default" the field keeps the initial value that AnimatorLayer gives it.
        layer.defaultState = layer.FindState(defaultName);
        if (layer.defaultState < 0) ThrowLoadError(Child(ctx, "default"), "no state \"" + defaultName + "\"");
    }

    const nlohmann::json& transitions = animjson::Array(j, "transitions", ctx);
    LoadContext transitionsCtx = Child(ctx, "transitions");
    for (size_t i = 0; i < transitions.size(); ++i) {
        LoadContext tCtx = Child(transitionsCtx, std::to_string(i));
        const nlohmann::json& tj = transitions[i];
        animjson::CheckKeys(tj, {"from", "to", "conditions", "exitTime", "duration"}, tCtx);
        AnimatorTransition t;
        std::string from, to;
        animjson::Read(tj, "from", from, tCtx, true);
        animjson::Read(tj, "to", to, tCtx, true);
        t.from = from == "*" ? AnimatorTransition::AnyState : layer.FindState(from);
        // The test for a negative index is skipped for "*", so that the AnyState marker is not
        // mistaken for a failed lookup. "to" has no such special case and must name a state.
        if (from != "*" && t.from < 0) ThrowLoadError(Child(tCtx, "from"), "no state \"" + from + "\"");
        t.to = layer.FindState(to);
        if (t.to < 0) ThrowLoadError(Child(tCtx, "to"), "no state \"" + to + "\"");
        const nlohmann::json& conditions = animjson::Array(tj, "conditions", tCtx);
        for (size_t c = 0; c < conditions.size(); ++c)
            t.conditions.push_back(ParseCondition(conditions[c], parameters,
                                                  Child(Child(tCtx, "conditions"), std::to_string(c))));
        float exitTime = 0;
        if (animjson::Read(tj, "exitTime", exitTime, tCtx)) {
            if (!std::isfinite(exitTime) || exitTime < 0)
                ThrowLoadError(Child(tCtx, "exitTime"), "expected a normalised time of 0 or more");
            // Set only when the key is present: an absent exit time means no time limit at all,
            // which differs from an exit time of 0.
            t.exitTime = exitTime;
        }
        if (animjson::Read(tj, "duration", t.duration, tCtx) &&
            (!std::isfinite(t.duration) || t.duration < 0))
            ThrowLoadError(Child(tCtx, "duration"), "expected a duration of 0 or more seconds");
        // A transition with nothing to wait for would fire on every advance.
        if (t.conditions.empty() && !t.exitTime)
            ThrowLoadError(tCtx, "a transition needs conditions or an exit time");
        // An exit time alone is not enough here. With only an exit time of 1, each other state of
        // the layer would be left for this target after a single play.
        if (t.from == AnimatorTransition::AnyState && t.conditions.empty())
            ThrowLoadError(tCtx, "a transition from any state needs conditions");
        // The file's order is kept and matters: StepLayer fires the first transition that matches
        // within its group.
        layer.transitions.push_back(std::move(t));
    }
    return layer;
}

// The resource path becomes the asset's path, while the file name on disk serves as the label in
// messages. The parser is a plain function pointer, so the lambdas passed in must not capture
// anything.
std::shared_ptr<Asset> LoadJsonFile(const std::filesystem::path& file, const std::string& path,
                                    std::shared_ptr<Asset> (*parse)(const nlohmann::json&, const std::string&,
                                                                    const std::string&, std::string*)) {
    std::ifstream in(file, std::ios::binary);
    // With exceptions turned off, bad input gives a discarded value instead of a throw. A file
    // that cannot be opened reads as empty input and ends up in the same branch.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) {
        Log::Error(file.string() + ": not valid JSON");
        return nullptr;
    }
    std::string error;
    std::shared_ptr<Asset> asset = parse(json, path, file.string(), &error);
    if (!asset) Log::Error(error);
    return asset;
}

// Initialising this constant registers the loaders during static initialisation, without a call
// from elsewhere.
const bool g_loadersRegistered [[maybe_unused]] = (RegisterAnimationLoaders(), true);

}  // namespace

int AnimatorLayer::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Checks nothing. Code that builds a controller without Parse must itself supply at least one
// state per layer and valid default, transition and parameter indices.
AnimatorController::AnimatorController(std::string path, std::vector<AnimatorParameter> parameters,
                                       std::vector<AnimatorLayer> layers)
    : Asset(Kind, std::move(path)), m_parameters(std::move(parameters)), m_layers(std::move(layers)) {}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Layer names are neither required nor checked for duplicates, so the first layer with the name is
// returned.
int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const nlohmann::json& json,
                                                              const std::string& path,
                                                              const std::string& label, std::string* error) {
    try {
        LoadContext ctx;
        animjson::CheckKeys(json, {"parameters", "layers"}, ctx);
        std::vector<AnimatorParameter> parameters = ParseParameters(json, ctx);
        const nlohmann::json& list = animjson::Array(json, "layers", ctx, true);
        LoadContext listCtx = Child(ctx, "layers");
        if (list.empty()) ThrowLoadError(listCtx, "a controller needs at least one layer");
        std::vector<AnimatorLayer> layers;
        for (size_t i = 0; i < list.size(); ++i)
            layers.push_back(ParseLayer(list[i], parameters, path, label, Child(listCtx, std::to_string(i))));
        return std::make_shared<AnimatorController>(path, std::move(parameters), std::move(layers));
    } catch (const LoadError& e) {
        // A problem at the root of the document has an empty JSON path and is shown as "/". The
        // message is dropped when the caller passes no error string.
        if (error) *error = label + ": " + (e.jsonPath.empty() ? "/" : e.jsonPath) + ": " + e.message;
        return nullptr;
    }
}

// Runs once from static initialisation; the flag turns any further call into a no-op, so the
// loaders are not registered twice.
void RegisterAnimationLoaders() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Both kinds accept "json", so the extension alone does not decide the parser; the asset kind
    // the loader is registered for does.
    Resources::RegisterLoader(
        AssetKind::AnimationClip, {"anim", "json"},
        [](const std::filesystem::path& file, const std::string& path) {
            return LoadJsonFile(file, path,
                                [](const nlohmann::json& j, const std::string& p, const std::string& label,
                                   std::string* error) {
                                    // The explicit conversion gives the lambda the exact return
                                    // type of LoadJsonFile's function pointer, which a shared_ptr
                                    // to the derived class would not match.
                                    return std::shared_ptr<Asset>(AnimationClip::Parse(j, p, label, error));
                                });
        });
    Resources::RegisterLoader(AssetKind::AnimatorController, {"controller", "json"},
                              [](const std::filesystem::path& file, const std::string& path) {
                                  return LoadJsonFile(file, path,
                                                      [](const nlohmann::json& j, const std::string& p,
                                                         const std::string& label, std::string* error) {
                                                          return std::shared_ptr<Asset>(
                                                              AnimatorController::Parse(j, p, label, error));
                                                      });
                              });
}

}  // namespace engine
