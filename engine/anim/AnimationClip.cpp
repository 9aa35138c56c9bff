/*
 * Turns JSON into checked keyframe curves and works out their values at a given time. Parse calls
 * FromJson, which builds each curve through ParseCurve and ReadKeyValue; a failure at any depth
 * throws with its JSON path, and Parse turns it into one message. WrapTime maps a running time
 * into the clip's length, and ClipCurve::Sample reads a curve at a time. Sample depends on the
 * time order that ParseCurve enforces, and all properties share one four-component value so that
 * it needs no case for each.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/AnimJson.h"
#include "engine/scene/Color.h"

namespace engine {

namespace {

using animjson::Child;

// Names must match exactly, including case. Any other name throws, so there is no value to return
// after the last test.
ClipProperty ParseProperty(const std::string& name, const LoadContext& ctx) {
    if (name == "position") return ClipProperty::Position;
    if (name == "rotation") return ClipProperty::Rotation;
    if (name == "scale") return ClipProperty::Scale;
    if (name == "active") return ClipProperty::Active;
    if (name == "color") return ClipProperty::Color;
    ThrowLoadError(ctx, "unknown property \"" + name + "\" (position, rotation, scale, active or color)");
}

// Packs each kind of value into a vec4: vectors fill x, y and z with w at 0, a flag becomes 1 or 0
// in x, and a colour fills all four. An Active key of true gives (1, 0, 0, 0).
glm::vec4 ReadKeyValue(const nlohmann::json& j, ClipProperty property, LoadContext& ctx) {
    switch (property) {
        case ClipProperty::Position:
        case ClipProperty::Rotation:
        case ClipProperty::Scale: {
            glm::vec3 v(0);
            ReadValue(j, v, ctx);
            return glm::vec4(v, 0);
        }
        case ClipProperty::Active: {
            bool b = false;
            ReadValue(j, b, ctx);
            return glm::vec4(b ? 1.0f : 0.0f, 0, 0, 0);
        }
        case ClipProperty::Color: {
            Color c;
            ReadValue(j, c, ctx);
            return glm::vec4(c.r, c.g, c.b, c.a);
        }
    }
    return glm::vec4(0);
}

// The property is settled before the keys are read, because it decides what type each key's value
// must have.
ClipCurve ParseCurve(const nlohmann::json& j, const LoadContext& ctx) {
    animjson::CheckKeys(j, {"path", "property", "component", "interpolation", "keys"}, ctx);
    ClipCurve curve;
    animjson::Read(j, "path", curve.path, ctx);
    std::string property;
    animjson::Read(j, "property", property, ctx, true);
    curve.property = ParseProperty(property, Child(ctx, "property"));
    // Read returns true only when the key is present, so a curve for another property fails just
    // for naming a component. The name itself is not checked here.
    if (animjson::Read(j, "component", curve.component, ctx) && curve.property != ClipProperty::Color)
        ThrowLoadError(Child(ctx, "component"), "only colour curves name a component");
    std::string interpolation = "linear";
    animjson::Read(j, "interpolation", interpolation, ctx);
    if (interpolation != "linear" && interpolation != "step")
        ThrowLoadError(Child(ctx, "interpolation"), "expected \"linear\" or \"step\"");
    // Active curves step even when the file says "linear", since a blend such as 0.5 is neither on
    // nor off.
    curve.step = interpolation == "step" || curve.property == ClipProperty::Active;

    const nlohmann::json& keys = animjson::Array(j, "keys", ctx, true);
    LoadContext keysCtx = Child(ctx, "keys");
    // FromJson calls keys.back() on every parsed curve, which needs at least one key.
    if (keys.empty()) ThrowLoadError(keysCtx, "a curve needs at least one key");
    for (size_t i = 0; i < keys.size(); ++i) {
        LoadContext keyCtx = Child(keysCtx, std::to_string(i));
        animjson::CheckKeys(keys[i], {"time", "value"}, keyCtx);
        ClipKey key;
        animjson::Read(keys[i], "time", key.time, keyCtx, true);
        // The isfinite test also stops NaN, which would pass both `< 0` and the order test below,
        // as comparisons with NaN are false.
        if (!std::isfinite(key.time) || key.time < 0)
            ThrowLoadError(Child(keyCtx, "time"), "expected a time of 0 or more seconds");
        // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2, a time of 1 takes
        // the value of the second key at 1.
        if (!curve.keys.empty() && key.time < curve.keys.back().time)
            ThrowLoadError(Child(keyCtx, "time"), "keys must be in time order");
        auto value = keys[i].find("value");
        if (value == keys[i].end()) ThrowLoadError(keyCtx, "missing \"value\"");
        LoadContext valueCtx = Child(keyCtx, "value");
        key.value = ReadKeyValue(*value, curve.property, valueCtx);
        curve.keys.push_back(key);
    }
    return curve;
}

}  // namespace

// Holds the first value before the first key and the last value after the last one, so there is no
// extrapolation. A curve without keys gives zero.
glm::vec4 ClipCurve::Sample(float time) const {
    if (keys.empty()) return glm::vec4(0);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the one before it exists because time is past the first key.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const ClipKey& k) { return t < k.time; });
    auto prev = next - 1;
    if (step) return prev->value;
    float span = next->time - prev->time;
    // With keys at 1 and 3 holding 10 and 20, a time of 1.5 gives f = 0.5 / 2 = 0.25 and a value
    // of 12.5. In ordered keys the span is above zero here; the test guards the division for
    // curves built without ParseCurve.
    float f = span > 0 ? (time - prev->time) / span : 1.0f;
    return prev->value + (next->value - prev->value) * f;
}

AnimationClip::AnimationClip(std::string path, std::vector<ClipCurve> curves, float length, bool loop)
    : Asset(Kind, std::move(path)), m_curves(std::move(curves)), m_length(length), m_loop(loop) {}

// For a length of 2, a time of 5 gives 2 without looping and 1 with it. fmod keeps the sign of its
// input, so -0.5 needs the length added to become 1.5. A looping time of exactly 2 gives 0. The
// first test also avoids fmod by zero, which is NaN.
float AnimationClip::WrapTime(float time) const {
    if (m_length <= 0) return 0;
    if (!m_loop) return std::clamp(time, 0.0f, m_length);
    float t = std::fmod(time, m_length);
    return t < 0 ? t + m_length : t;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json, const std::string& path,
                                                       const LoadContext& ctx) {
    animjson::CheckKeys(json, {"loop", "length", "curves"}, ctx);
    bool loop = false;
    animjson::Read(json, "loop", loop, ctx);
    std::vector<ClipCurve> curves;
    const nlohmann::json& list = animjson::Array(json, "curves", ctx);
    LoadContext listCtx = Child(ctx, "curves");
    // The component is part of the key, so two colour curves on one path may drive different
    // components, while an exact repeat is refused.
    std::set<std::tuple<std::string, ClipProperty, std::string>> seen;
    float lastKey = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext curveCtx = Child(listCtx, std::to_string(i));
        ClipCurve curve = ParseCurve(list[i], curveCtx);
        if (!seen.insert({curve.path, curve.property, curve.component}).second)
            ThrowLoadError(curveCtx, "a second curve for the same property of \"" + curve.path + "\"");
        lastKey = std::max(lastKey, curve.keys.back().time);
        curves.push_back(std::move(curve));
    }
    // Without a "length", the clip ends at the latest key of any curve: curves ending at 0.5 and
    // 1.2 give 1.2, and no curves give 0. A stated length may be shorter or longer than that.
    float length = lastKey;
    if (animjson::Read(json, "length", length, ctx) && (!std::isfinite(length) || length < 0))
        ThrowLoadError(Child(ctx, "length"), "expected a length of 0 or more seconds");
    return std::make_shared<AnimationClip>(path, std::move(curves), length, loop);
}

// The form that does not throw on bad content: it returns null and, if `error` is given, fills it
// with text such as "label: /curves/0/keys/2/time: keys must be in time order". An error at the
// root has an empty path and shows as "/". Exceptions other than LoadError pass through.
std::shared_ptr<AnimationClip> AnimationClip::Parse(const nlohmann::json& json, const std::string& path,
                                                    const std::string& label, std::string* error) {
    try {
        return FromJson(json, path, LoadContext{});
    } catch (const LoadError& e) {
        if (error) *error = label + ": " + (e.jsonPath.empty() ? "/" : e.jsonPath) + ": " + e.message;
        return nullptr;
    }
}

}  // namespace engine
