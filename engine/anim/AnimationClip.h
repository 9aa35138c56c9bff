#pragma once
// An animation clip: keyed curves over time for the local position, rotation and scale, the active
// flag and the colour of an object and of its named children. Animators play clips; a clip is JSON
// content (AssetKind::AnimationClip, "Name.anim" or "Name.json"):
//
//     {"loop": false, "length": 0.5,
//      "curves": [
//        {"path": "Beak", "property": "position",
//         "keys": [{"time": 0, "value": [0, 2, 0]}, {"time": 0.1, "value": [0, 2.4, 0]}]},
//        {"path": "Beak/Flash", "property": "active", "keys": [{"time": 0, "value": true}]},
//        {"path": "", "property": "color", "component": "MeshRenderer",
//         "keys": [{"time": 0, "value": "#FFFFFF"}, {"time": 0.5, "value": [1, 0, 0, 1]}]}]}
//
// "path" is a child path below the animated object ("" is the object itself). Properties:
// "position", "scale" ([x, y, z], local), "rotation" (local Euler degrees [x, y, z], each angle
// interpolated on its own, so [0, 0, 0] to [0, 360, 0] is one full turn), "active" (true/false,
// switching at each key), "color" ([r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB[AA]"; written to
// the component named by "component", else the object's first ColorTarget). Values between keys are
// linear unless the curve says "interpolation": "step"; before the first key a curve holds the first
// value, after the last the last. "length" defaults to the time of the last key.

#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/io/Resources.h"

namespace engine {

struct LoadContext;

enum class ClipProperty { Position, Rotation, Scale, Active, Color };

struct ClipKey {
    float time = 0;  // seconds from the start of the clip
    glm::vec4 value{
        0};  // xyz for vectors and Euler degrees, rgba for colours, x = 0 or 1 for the active flag
};

struct ClipCurve {
    std::string path;  // child path below the animated object; empty for the object itself
    ClipProperty property = ClipProperty::Position;
    std::string component;  // colour curves: the component's type name, or empty for the first ColorTarget
    bool step = false;      // hold each key's value until the next key
    std::vector<ClipKey> keys;  // by time, at least one

    glm::vec4 Sample(float time) const;
};

class AnimationClip final : public Asset {
public:
    static constexpr AssetKind Kind = AssetKind::AnimationClip;

    AnimationClip(std::string path, std::vector<ClipCurve> curves, float length, bool loop);

    // Parses a clip; on failure returns null and sets *error ("label: /json/path: message").
    static std::shared_ptr<AnimationClip> Parse(const nlohmann::json& json, const std::string& path,
                                                const std::string& label, std::string* error);
    // The same, throwing a LoadError whose JSON path continues ctx's (a clip inline in a controller).
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json, const std::string& path,
                                                   const LoadContext& ctx);

    const std::vector<ClipCurve>& curves() const { return m_curves; }
    float length() const { return m_length; }  // seconds of one play
    bool loop() const { return m_loop; }

    // The clip time for a state that has played `time` seconds: wrapped when the clip loops, else
    // held at the end.
    float WrapTime(float time) const;

private:
    std::vector<ClipCurve> m_curves;
    float m_length = 0;
    bool m_loop = false;
};

}  // namespace engine
